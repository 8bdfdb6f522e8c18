// ControlsHint: the desktop's controls, shown at the bottom left of the screen for a while each
// time the view becomes the first-person player's (the cell), then faded out. A phone has its HUD
// buttons; a desktop player would otherwise not know that H digs or Tab frees the cursor. Chinese
// in a domestic build, English otherwise.
#pragma once

#include "engine/core/game_object.h"

class ControlsHint {
 public:
  static constexpr double kShowSeconds = 10.0;
  static constexpr double kFadeSeconds = 1.0;
  static constexpr int kSortingOrder = 1500;  // above the game's canvases, below ads (2000)

  // Once a frame, before the game's step: whether the view is the player's now, and the frame's
  // real time.
  void Update(bool firstPerson, double dt);

  bool shown() const;
  const std::string& text() const;

 private:
  void Build();

  engine::Ref<engine::GameObject> root_;
  bool wasFirstPerson_ = false;
  double left_ = 0.0;  // seconds of showing left
};
