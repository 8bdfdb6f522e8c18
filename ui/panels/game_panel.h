// GamePanel: the frame of a timed level: the countdown text and a wobbling pause button.
//
// When it starts GameTime is set to Config::GameTime (600 s), the pause button is bound (it
// clicks and clears GameManager::IsStart; nothing here sets it again) and starts wobbling to
// 5 degrees about Z and back, 1 s each way, without end. Every frame while IsStart is set the
// countdown goes down by the frame's game time and the text shows the whole seconds left as
// "MM:SS" (whole hours dropped); from 10 s down the text is red and TimerTextEffect pulses, above
// it the text is white. At 0 the countdown holds, the pulse pauses, and nothing else happens.
//
// While enabled it also listens to "UpdateTrashCanCount" (int, int) and "ShowTrashInfo"
// (int, bool); both handlers do nothing.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Text;
class TweenAnimation;
}  // namespace engine

class GamePanel : public BasePanel {
 public:
  static void Describe(engine::FieldBuilder<GamePanel>& f);  // fields as scene files name them
  static constexpr float kPulseFrom = 10.0f;  // seconds left from which the text pulses red

  engine::Ref<engine::Button> PauseBtn;
  engine::Ref<engine::Text> TimerTxt;
  engine::Ref<engine::TweenAnimation> TimerTextEffect;  // the pulse, set up in the scene
  float GameTime = 0.0f;                                // seconds left

  void OnPause();
  void UpdateTrashCanCount(std::int32_t id, std::int32_t count);
  void ShowTrashInfo(std::int32_t id, bool isShow);

 protected:
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int pause_listener_ = 0;
};
