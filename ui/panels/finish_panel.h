// FinishPanel: closes a level. ShowPanel(outcome, cb) shows it (0.15 s), stops the level's
// countdown (GameManager::IsStart), plays "success" for a success, "fail" for a failure or a full
// bag and nothing for the others, and calls cb at once (not after the show). The first time it
// starts in a scene it asks for an interstitial.
//
// Each button clicks and shrinks the panel away (0.1 s); once it is hidden: next level stores
// level + 1 (6 wraps to 1) and loads the cell, restart loads the cell, revive does nothing more.
// ReturnHome (for a home button wired in the scene) loads the start screen the same way.
//
// One press per showing counts: presses while the panel is already leaving are ignored, so a
// double tap on next level moves on one level, not two.
#pragma once

#include <functional>

#include "engine/core/object.h"
#include "game_data/finish_type.h"
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
}

class FinishPanel : public BasePanel {
 public:
  static void Describe(engine::FieldBuilder<FinishPanel>& f);  // fields as scene files name them
  static constexpr int kLastLevel = 6;                         // levels 1 to 6 in a cycle

  engine::Ref<engine::Button> NextLvBtn;
  engine::Ref<engine::Button> ReStartBtn;
  engine::Ref<engine::Button> ReLiveBtn;

  using BasePanel::ShowPanel;
  void ShowPanel(FinishType finishType, const std::function<void()>& cb);
  void ReturnHome();

  void OnNextLv();
  void OnReStart();
  void OnReLive();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Clicks, hides, then runs `then`; false (and nothing happens) while already leaving.
  bool Leave(std::function<void()> then);
  int next_listener_ = 0, restart_listener_ = 0, relive_listener_ = 0;
  bool bound_ = false;
  bool leaving_ = false;
};
