// Input state written by the drivers between frames and read by the game during a frame:
// keys with down and up edges, the pointer, touches and the device's acceleration.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Letters carry their lowercase ASCII code, so C is 99, and a name without a value is one more
// than the name before it. Inserting a name inside a run would shift the rest of that run.
enum class KeyCode : std::int32_t {
  None = 0,
  A = 'a',
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0 = '0',
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space = ' ',
  Return = '\r',
  Tab = '\t',
  Escape = 27,
  Backspace = 8,
  LeftShift = 304,
  RightShift,
  LeftControl,
  RightControl,
  UpArrow = 273,
  DownArrow,
  RightArrow,
  LeftArrow,
  F1 = 282,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  // MouseKey adds the button index to this value, so the mouse names must stay consecutive: button
  // 2 gives 325, which is Mouse2.
  Mouse0 = 323,
  Mouse1,
  Mouse2,
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};
  Vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

// Drivers write to the pending members, and BeginFrame moves those to the members the readers see.
// Touches, the pointer and the acceleration have no pending copy, so a write to them shows at
// once, even in the middle of a frame.
class InputState {
 public:
  // --- written by drivers, between frames ---
  void KeyEvent(KeyCode key, bool pressed);
  void SetPointerPosition(const Vec2& screenPosition);
  // Replaces the whole list. BeginFrame neither clears touches nor advances their phase, so a
  // touch stays readable until the driver sends a list without it.
  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  void SetAcceleration(const Vec3& a) { acceleration_ = a; }
  // Several events in one frame add up: deltas of 2 and 3 on an axis read as 5 after the next
  // BeginFrame, which restarts the sum at zero.
  void AddMouseDelta(const Vec2& d) { pending_mouse_delta_ += d; }
  void AddScroll(float s) { pending_scroll_ += s; }

  // Frame step: turns the events since the last frame into this frame's edges.
  void BeginFrame();

  // --- read during a frame ---
  bool GetKey(KeyCode key) const { return held_.contains(key); }
  bool GetKeyDown(KeyCode key) const { return down_.contains(key); }
  bool GetKeyUp(KeyCode key) const { return up_.contains(key); }
  bool GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
  bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
  bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }
  // Mouse buttons are stored as keys in the same sets, so a click counts here too.
  bool anyKeyDown() const { return !down_.empty(); }
  Vec2 mousePosition() const { return pointer_; }
  Vec2 mouseDelta() const { return mouse_delta_; }
  float scroll() const { return scroll_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Throws std::out_of_range for a bad index; a negative one turns into a huge std::size_t and
  // fails the same check. The reference holds only until the next SetTouches.
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  Vec3 acceleration() const { return acceleration_; }

  static KeyCode MouseKey(int button) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
  }

 private:
  // down_ is no subset of held_: after a quick tap the key is in down_ and up_ but not in held_.
  std::set<KeyCode> held_, down_, up_;
  std::set<KeyCode> pending_down_, pending_up_;
  Vec2 pointer_{0.0f};
  Vec2 mouse_delta_{0.0f}, pending_mouse_delta_{0.0f};
  float scroll_ = 0, pending_scroll_ = 0;
  std::vector<Touch> touches_;
  Vec3 acceleration_{0.0f, -1.0f, 0.0f};
};

struct Input {
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mousePosition();
  static int touchCount();
  // Returns a copy, unlike InputState::GetTouch, so the result outlives the next SetTouches.
  static Touch GetTouch(int index);
  static Vec3 acceleration();
};

}  // namespace engine
