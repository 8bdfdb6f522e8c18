/*
 * Counts enables across objects and asks for an interstitial once enough have happened.
 */
#include "platform/channel/insert_on_enable.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "platform/channel/channel_ads.h"

void InertEnable::OnEnable() {
  ++intime;
  if (isdelay) {
    Invoke(
        "check", [this] { Check(); }, 0.01f);
  } else {
    Check();
  }
}

void InertEnable::Check() {
  engine::Debug::Log(gameObject()->name() + "==onenable" + std::to_string(intime));
  ADManager* ad = ChannelAds("InertEnable on \"" + gameObject()->name() + "\"");
  // With startAdtime 3, the first two enables ask for nothing and the third does. A delayed check
  // reads the count as it stands by then, later enables included.
  if (ad != nullptr && intime >= ad->startAdtime) ad->showInsert();
}

// --- fields ---

void InertEnable::Describe(engine::FieldBuilder<InertEnable>& f) {
  f("isdelay", &InertEnable::isdelay);
}
