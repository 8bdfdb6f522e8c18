/*
 * Watches the cell every frame and moves the tip panel on as the player's deeds show up in the
 * game's state. Start either switches the component off or takes a block count and shows step 0;
 * from then on Update asks Done about the current step and those after it, then calls Show or
 * Finish. Finish may destroy this object, so nothing may follow it.
 */
#include "game/hud/cell_guide.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "framework/core/messenger.h"
#include "game/dig/hollow_game.h"
#include "game/hud/player_ui.h"
#include "game/player/h_player.h"
#include "game_data/game_data.h"
#include "platform/language/language_manager.h"
#include "ui/panels/guide_panel.h"

void CellGuide::Start() {
  if (GameData::GuideStep() > 0 || !guide || !window) {  // seen already, or no panel to use
    if (skip) skip->gameObject()->SetActive(false);
    SetEnabled(false);
    return;
  }
  if (skip) {
    const engine::Ref<CellGuide> self(this);
    skip->onClick.AddListener([self] {
      if (self) self->Skip();
    });
    skip->gameObject()->SetActive(true);
  }
  HollowGame* game = HollowGame::Instance();
  // The baseline for step 1, which passes once fewer blocks remain. If it is 0, only the sight of
  // the pile can pass that step.
  blocksAtStart_ = game != nullptr && game->BlockPar ? game->BlockPar->childCount() : 0;
  running_ = true;
  Show(0);
}

void CellGuide::Update() {
  if (!running_) return;
  if (engine::Input::GetKeyDown(engine::KeyCode::Return)) {
    Skip();
    return;
  }
  HollowGame* game = HollowGame::Instance();
  // Remembered because the pile is hidden again once emptied; without this, step 2 could not tell
  // a cleared pile from one that never appeared.
  if (game != nullptr && game->mound && game->mound->activeSelf()) pileSeen_ = true;
  stepTime_ += engine::Time::deltaTime();
  int next = step_;
  // Stops at the first step not yet done. From step 1 with the pile already cleared and an empty
  // bag, 1 and 2 pass and step 3 is shown.
  while (next < kSteps && Done(next))
    ++next;
  if (next >= kSteps) {
    Finish();
  } else if (next != step_) {
    Show(next);
  }
}

bool CellGuide::Done(int step) const {
  HollowGame* game = HollowGame::Instance();
  H_Player* player = game != nullptr ? game->player.get() : nullptr;
  // Without the game or the player no step counts as done, so the current tip stays.
  if (game == nullptr || player == nullptr) return false;
  switch (step) {
    case 0:
      return !player->isFlip || pileSeen_;
    case 1:
      return pileSeen_ || (game->BlockPar && game->BlockPar->childCount() < blocksAtStart_);
    case 2:
      return pileSeen_ && !(game->mound && game->mound->activeSelf());
    case 3:
      return game->ColletList && game->ColletList->childCount() > 0;
    case 4:
      return player->isFlip;
    case 5: {
      const PlayerUi* hud = game->ui.get();
      const bool called = hud != nullptr && hud->Call && !hud->Call->interactable();
      // stepTime_ belongs to the step on screen. The loop can ask about step 5 while step 4 is
      // still shown, and its long wait must not count here.
      return called || (step_ == 5 && stepTime_ >= kLastStepSeconds);
    }
    default:
      return true;
  }
}

void CellGuide::Show(int step) {
  step_ = step;
  stepTime_ = 0.0f;
  engine::GameObject* target = window.get();
  if (step == 4 && callWindow) target = callWindow.get();
  guide->showGuide(target, LanguageManager::Shown(kTips[static_cast<std::size_t>(step)]));
  engine::Log::Info("CellGuide: step " + std::to_string(step));
}

void CellGuide::Skip() {
  if (running_) Finish();
}

void CellGuide::Finish() {
  // Cleared first, so that a further Skip or Update does nothing.
  running_ = false;
  engine::PlayerPrefs::SetInt(GameData::kGuideStepKey, kDoneStep);
  engine::PlayerPrefs::Save();
  if (skip) skip->gameObject()->SetActive(false);
  SetEnabled(false);
  engine::Log::Info("CellGuide: over");
  // The panel's own end: with the step stored, "UseGuide" destroys it, and this guide with it
  // (it lives on the panel's object): nothing of it may be touched afterwards.
  engine::GameObject* target = window.get();
  Messenger::Broadcast<engine::GameObject*>("UseGuide", target);
}

// --- fields ---

void CellGuide::Describe(engine::FieldBuilder<CellGuide>& f) {
  f("guide", &CellGuide::guide);
  f("window", &CellGuide::window);
  f("callWindow", &CellGuide::callWindow);
  f("skip", &CellGuide::skip);
}
