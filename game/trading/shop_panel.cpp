/*
 * Binds the close button a single time in Awake and asks the ad manager, if there is one, for an
 * interstitial in Start; closing plays a sound, then hides the panel.
 */
#include "game/trading/shop_panel.h"

#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "framework/audio/audio_mgr.h"
#include "platform/ads/ad_manager.h"

void ShopPanel::Awake() {
  if (bound_ || !CloseBtn.alive()) return;
  bound_ = true;
  CloseBtn->onClick.AddListener(engine::WhileAlive(this, &ShopPanel::OnClose));
}

void ShopPanel::Start() {
  if (ADManager::_instance) ADManager::_instance->showInsert();
}

void ShopPanel::OnClose() {
  AudioMgr::Instance()->Play("btn");
  HidePanel(kHideSeconds, {});
}

// --- fields ---

void ShopPanel::Describe(engine::FieldBuilder<ShopPanel>& f) {
  f("CloseBtn", &ShopPanel::CloseBtn);
}
