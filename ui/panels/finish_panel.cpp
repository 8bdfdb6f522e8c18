/*
 * Drives the end-of-level pop-up from its showing to the press that closes it. The button handlers
 * and ReturnHome all go through Leave, which holds the click, the shrink and the one-press guard,
 * so each supplies only what follows the hide. leaving_ ties these together: Leave sets it, and
 * the end of the hide or the next showing clears it.
 */
#include "ui/panels/finish_panel.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "framework/audio/audio_mgr.h"
#include "framework/scene/game_manager.h"
#include "framework/scene/level_mgr.h"
#include "game_data/game_data.h"
#include "platform/ads/ad_manager.h"

namespace {
// These are arguments for LevelMgr::LoadLv, separate from the level kept in GameData, which
// OnNextLv cycles from 1 to kLastLevel.
constexpr int kCellLevel = 2;
constexpr int kHomeLevel = 1;
}  // namespace

void FinishPanel::Awake() {
  // A second pass would add every handler again and overwrite the ids OnDestroy needs to remove
  // the first set.
  if (bound_) return;
  bound_ = true;
  if (NextLvBtn) next_listener_ = NextLvBtn->onClick.AddListener([this] { OnNextLv(); });
  if (ReStartBtn) restart_listener_ = ReStartBtn->onClick.AddListener([this] { OnReStart(); });
  if (ReLiveBtn) relive_listener_ = ReLiveBtn->onClick.AddListener([this] { OnReLive(); });
  if (!NextLvBtn || !ReStartBtn || !ReLiveBtn) {
    engine::Log::Warning("FinishPanel: a button is not set");
  }
}

void FinishPanel::Start() {
  if (ADManager* ads = ADManager::_instance.get()) {
    ads->showInsert();
  } else {
    engine::Log::Info("FinishPanel: no ADManager, no interstitial");
  }
}

void FinishPanel::OnDestroy() {
  // The buttons may outlive the panel; their handlers point at it.
  if (NextLvBtn) NextLvBtn->onClick.RemoveListener(next_listener_);
  if (ReStartBtn) ReStartBtn->onClick.RemoveListener(restart_listener_);
  if (ReLiveBtn) ReLiveBtn->onClick.RemoveListener(relive_listener_);
}

void FinishPanel::ShowPanel(FinishType finishType, const std::function<void()>& cb) {
  leaving_ = false;
  // The float picks the overload inherited from BasePanel, which chooses between scaling and
  // fading; the empty callback means nothing waits for the tween.
  ShowPanel(0.15f, {});
  GameManager::Instance()->IsStart = false;
  switch (finishType) {
    case FinishType::成功:
      AudioMgr::Instance()->Play("success");
      break;
    case FinishType::失败:
    case FinishType::没位置:
      AudioMgr::Instance()->Play("fail");
      break;
    case FinishType::时间到:
    case FinishType::None:
      break;
  }
  if (cb) cb();
}

bool FinishPanel::Leave(std::function<void()> then) {
  if (leaving_) return false;
  leaving_ = true;
  AudioMgr::Instance()->Play("btn");
  // The hide ends later, when the panel may already be gone, so leaving_ is touched only if the
  // reference is still alive. The follow-up runs either way, as the callbacks passed in here
  // capture nothing of the panel.
  engine::Ref<FinishPanel> self = this;
  HideScaleAni(0.1f, [self, then = std::move(then)] {
    if (self.alive()) self->leaving_ = false;  // hidden: the next showing takes presses again
    if (then) then();
  });
  return true;
}

void FinishPanel::OnNextLv() {
  Leave([] {
    // From level 5 this gives 6, which is stored as it is; from 6 it gives 7, which is above
    // kLastLevel and becomes 1.
    int lv = GameData::Lv() + 1;
    if (lv > kLastLevel) lv = 1;
    GameData::SetLv(lv);
    LevelMgr::LoadLv(kCellLevel);  // whatever the stored level
  });
}

void FinishPanel::OnReStart() {
  Leave([] { LevelMgr::LoadLv(kCellLevel); });
}

void FinishPanel::OnReLive() {
  // The empty function is skipped by Leave's test, so the press only clicks and hides.
  Leave({});
}

void FinishPanel::ReturnHome() {
  Leave([] { LevelMgr::LoadLv(kHomeLevel); });
}

// --- fields ---

void FinishPanel::Describe(engine::FieldBuilder<FinishPanel>& f) {
  f("NextLvBtn", &FinishPanel::NextLvBtn);
  f("ReStartBtn", &FinishPanel::ReStartBtn);
  f("ReLiveBtn", &FinishPanel::ReLiveBtn);
}
