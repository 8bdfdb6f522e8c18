#include "platform/channel/channel_buttons.h"

#include <ctime>
#include <string>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "platform/channel/channel_ads.h"

namespace {

// Binds `go`'s Button (when it has one) to `fn` on `owner`, skipped once the owner is gone.
template <class T>
void Bind(engine::GameObject* go, T* owner, void (T::*fn)()) {
  if (go == nullptr) return;
  auto* button = go->GetComponent<engine::Button>();
  if (button == nullptr) return;
  button->onClick.AddListener(engine::WhileAlive(owner, fn));
}

}  // namespace

// --- VivoScript ---

std::int32_t VivoScript::LocalDayOfMonth() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_mday;
}

void VivoScript::Awake() {
  Bind(btn1.get(), this, &VivoScript::clickbtn);
  Bind(btn2.get(), this, &VivoScript::open);
}

void VivoScript::Start() {
  const std::int32_t day = today();
  const std::int32_t stored = engine::PlayerPrefs::GetInt(kDayKey, 0);
  engine::Debug::Log("=======recourdday:" + std::to_string(stored));
  if (btn1) btn1->SetActive(day != stored);
}

void VivoScript::clickbtn() {
  if (gamecenterLayer) gamecenterLayer->SetActive(true);
}

void VivoScript::open() {
  ADManager* ad = ChannelAds("VivoScript");
  if (ad == nullptr) return;
  // The reward is the player's even when this button is gone by the time the host answers.
  ad->enterVivoGameCenter([self = engine::Ref<VivoScript>(this), clock = today] {
    engine::Debug::Log(" == enter==");
    if (VivoScript* s = self.get()) {
      if (s->btn1) s->btn1->SetActive(false);
      if (s->btn2) s->btn2->SetActive(false);
    }
    if (ADManager* a = ADManager::_instance.get()) a->androidToast("恭喜获得奖励");
    engine::PlayerPrefs::SetInt(kDayKey, clock());
    engine::PlayerPrefs::Save();
  });
}

// --- MoreScript ---

void MoreScript::Awake() {
  Bind(gameObject(), this, &MoreScript::clickMore);
}

void MoreScript::Start() {
  const ADManager* ad = ChannelAds("MoreScript");
  // Without an ad manager there is no more-games page to open.
  const bool show = ad != nullptr && ad->isGuoNei && ad->hasMore && !ad->isApplication;
  if (!show) gameObject()->SetActive(false);
}

void MoreScript::clickMore() {
  if (ADManager* ad = ChannelAds("MoreScript")) ad->more();
}

// --- YszcScripte ---

void YszcScripte::Awake() {
  Bind(gameObject(), this, &YszcScripte::clickMore);
}

void YszcScripte::clickMore() {
  if (ADManager* ad = ChannelAds("YszcScripte")) ad->yizc();
}

// --- fields ---

void VivoScript::Describe(engine::FieldBuilder<VivoScript>& f) {
  f("gamecenterLayer", &VivoScript::gamecenterLayer);
  f("btn1", &VivoScript::btn1);
  f("btn2", &VivoScript::btn2);
}
