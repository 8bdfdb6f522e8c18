/*
 * Switches objects on or off by ad type, language and elapsed time, either directly in Start or
 * through a short timer.
 */
#include "platform/channel/channel_visibility.h"

#include "engine/core/type_registry.h"
#include "platform/channel/channel_ads.h"
#include "platform/language/language_config.h"
#include "platform/language/language_manager.h"

void ADGGType::OnEnable() {
  Invoke(
      "hide",
      [this] {
        // ggtype is read when the timer fires, so a value set within the delay still counts.
        const ADManager* ad = ChannelAds("ADGGType on \"" + gameObject()->name() + "\"");
        if (ad != nullptr && ad->ggtype == 0) gameObject()->SetActive(false);
      },
      0.01f);
}

void guoneishow::Start() {
  if (LanguageManager::getLanguageType() == LanguageConfig::kChinese) {
    gameObject()->SetActive(true);
    // Without a loading object hasshow stays false, leaving the one showing to a later guoneishow.
    if (loading && !hasshow) {
      hasshow = true;
      loading->SetActive(true);
    }
  } else {
    gameObject()->SetActive(false);
    if (loading) loading->SetActive(false);
  }
}

void loadingEnable::Start() {
  Invoke(
      "hide", [this] { gameObject()->SetActive(false); }, 2.0f);
}

// --- fields ---

void guoneishow::Describe(engine::FieldBuilder<guoneishow>& f) {
  f("loading", &guoneishow::loading);
}
