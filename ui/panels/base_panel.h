// BasePanel: base of the game's pop-up panels. Shows and hides its panel with a short tween and
// calls the caller's callback when the tween has ended, after the end state (scale, alpha,
// activation) is set. Shows either pop the body up from nothing (scale) or fade the whole panel
// in where it stands (fade, for bodies sitting directly under "GamePanel"); hides always shrink.
//
// A new show or hide does not stop one still running: each sets its own end state and calls its
// own callback, so the one that ends last decides (a hide ending after a show leaves the panel
// inactive). The game shows with 0.15 s and hides with 0.1 s.
#pragma once

#include <functional>

#include "engine/core/game_object.h"

namespace engine {
class CanvasGroup;
}

class BasePanel : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<BasePanel>& f);  // fields as scene files name them
  engine::Ref<engine::CanvasGroup> canvasGroup;  // alpha of the whole panel (the fade pair)
  engine::Ref<engine::Transform> target;         // the visible body (the scale pair)

  // Fades in when target's parent object is named exactly "GamePanel", else scales in.
  void ShowPanel(float duration, std::function<void()> cb);
  // Always scales out, also a panel that was faded in (its alpha stays 1).
  void HidePanel(float duration, std::function<void()> cb);

  // Body from scale 0 to 1 (ease-out quintic); the panel is active from the start.
  void ShowScaleAni(float duration, std::function<void()> cb);
  // Body from scale 1 to 0 (ease-out quintic); the panel is deactivated at the end.
  void HideScaleAni(float duration, std::function<void()> cb);
  // Alpha from 0 to 1 (the tweens' default curve); the panel is active from the start. A body a
  // scale-out left at scale 0 is set back to full size first, so the panel shows again.
  void ShowFadeAni(float duration, std::function<void()> cb);
  // Alpha from 1 to 0 (the tweens' default curve); the panel is deactivated at the end.
  void HideFadeAni(float duration, std::function<void()> cb);

 private:
  // A panel set up without its body or group: said in the log, and the end state is applied at
  // once so the caller's flow goes on.
  bool Missing(bool present, const char* field, bool activeAtEnd, const std::function<void()>& cb);
};
