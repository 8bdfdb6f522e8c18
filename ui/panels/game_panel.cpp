/*
 * Runs a level's countdown frame by frame, for as long as GameManager::IsStart is set. Update
 * works in a fixed order: take off the frame's time, write the text, choose colour and pulse, then
 * settle at zero. The message listeners follow enabling and disabling, while the pause button's
 * listener lasts from Start to OnDestroy.
 */
#include "ui/panels/game_panel.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/audio/audio_mgr.h"
#include "framework/core/callback.h"
#include "framework/core/messenger.h"
#include "framework/scene/game_manager.h"
#include "game_data/config.h"
#include "tools/motion/my_tools.h"

namespace {
constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kWhite = engine::Color::White();
const engine::Vec3 kWobble{0.0f, 0.0f, 5.0f};
}  // namespace

void GamePanel::Start() {
  // Set before the button check, so a panel without PauseBtn still counts down from the full time.
  GameTime = static_cast<float>(Config::GameTime);
  if (!PauseBtn) {
    engine::Log::Warning("GamePanel: PauseBtn is not set");
    return;
  }
  pause_listener_ = PauseBtn->onClick.AddListener([this] { OnPause(); });
  engine::DOLocalRotate(PauseBtn->transform(), kWobble, 1.0f)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void GamePanel::OnDestroy() {
  // The button may outlive the panel; its handler points at it.
  if (PauseBtn && pause_listener_ != 0) PauseBtn->onClick.RemoveListener(pause_listener_);
}

void GamePanel::OnEnable() {
  Messenger::AddListener("UpdateTrashCanCount",
                         CallBackDelegate::Bind(this, &GamePanel::UpdateTrashCanCount));
  Messenger::AddListener("ShowTrashInfo", CallBackDelegate::Bind(this, &GamePanel::ShowTrashInfo));
}

void GamePanel::OnDisable() {
  // The delegate is built afresh from the same object and method as in OnEnable, so both must name
  // the same handler for the removal to find it.
  Messenger::RemoveListener("UpdateTrashCanCount",
                            CallBackDelegate::Bind(this, &GamePanel::UpdateTrashCanCount));
  Messenger::RemoveListener("ShowTrashInfo",
                            CallBackDelegate::Bind(this, &GamePanel::ShowTrashInfo));
}

void GamePanel::UpdateTrashCanCount(std::int32_t, std::int32_t) {}

void GamePanel::ShowTrashInfo(std::int32_t, bool) {}

void GamePanel::OnPause() {
  AudioMgr::Instance()->Play("btn");
  GameManager::Instance()->IsStart = false;
}

void GamePanel::Update() {
  // Skips the whole frame, so time, text and colour stay as they were while the level is stopped.
  if (!GameManager::Instance()->IsStart) return;
  // The last step can overshoot: 0.01 s left less a 0.016 s frame gives -0.006, which the text
  // shows as 0 and the end of this method sets back to 0.
  if (GameTime > 0.0f) GameTime -= engine::Time::deltaTime();
  if (TimerTxt) {
    // Whole seconds, the fraction dropped; a countdown below 0 reads as 0.
    const int seconds = GameTime > 0.0f ? static_cast<int>(GameTime) : 0;
    TimerTxt->text = MyTools::ToTimeFormat(seconds);
  }
  // This compares the exact time, while the text drops the fraction: 10.4 s reads 00:10 in white,
  // and 9.9 s reads 00:09 in red.
  if (GameTime <= kPulseFrom) {
    if (TimerTextEffect) TimerTextEffect->Play();
    // The comparison keeps the colour from being assigned again on each frame.
    if (TimerTxt && TimerTxt->color != kRed) TimerTxt->color = kRed;
  } else if (TimerTxt && TimerTxt->color != kWhite) {
    TimerTxt->color = kWhite;
  }
  if (GameTime <= 0.0f) {
    // Play above is also reached at 0, so the pause has to come after it to leave the pulse
    // stopped.
    if (TimerTextEffect) TimerTextEffect->Pause();
    GameTime = 0.0f;
  }
}

// --- fields ---

// GameTime is set when the panel starts, so it is not scene content.
void GamePanel::Describe(engine::FieldBuilder<GamePanel>& f) {
  f("PauseBtn", &GamePanel::PauseBtn);
  f("TimerTxt", &GamePanel::TimerTxt);
  f("TimerTextEffect", &GamePanel::TimerTextEffect);
}
