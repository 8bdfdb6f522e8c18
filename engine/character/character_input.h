// What the first-person character is told to do this frame, and the per-runtime source it reads.
// Drivers and scenario scripts write between frames; the Input phase of the next frame turns what
// was written into that frame's input, so a press counts in exactly one frame and look motion is
// summed over the frame, while the move axes and sprint stay as last set.
#pragma once

#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace engine {

struct CharacterInput {
  float moveX = 0.0f;      // strafe, -1 (left) .. 1 (right); held
  float moveZ = 0.0f;      // walk, -1 (back) .. 1 (forward); held
  Vec2 lookDegrees{0.0f};  // this frame's turn in degrees: x to the right, y up
  Vec2 lookPixels{0.0f};   // this frame's pointer motion in pixels, x right, y up; the controller
                           // turns LookSensitivity degrees per pixel
  bool jump = false;       // pressed this frame
  bool sprint = false;     // held
};

class CharacterInputSource final : public RuntimeService {
 public:
  // Input phase hook order: after web polling (10) and host messages (20).
  static constexpr int kHookOrder = 30;

  explicit CharacterInputSource(Runtime& runtime);
  ~CharacterInputSource() override;
  CharacterInputSource(const CharacterInputSource&) = delete;
  CharacterInputSource& operator=(const CharacterInputSource&) = delete;

  static CharacterInputSource& Current();

  // --- written between frames (drivers, scenario scripts, tests) ---
  void SetMove(float x, float z);
  void AddLook(const Vec2& degrees);
  void AddLookPixels(const Vec2& pixels);
  void PressJump();
  void SetSprint(bool held);
  // When on, every frame also reads the runtime's InputState: W/A/S/D and the arrow keys move,
  // Space jumps, Left Shift sprints and the mouse motion looks (its y taken as upward). The
  // windowed driver turns this on.
  bool readKeysAndMouse = false;

  // --- read during a frame ---
  const CharacterInput& current() const { return current_; }

 private:
  void BeginFrame();

  Runtime& runtime_;
  int hook_ = 0;
  CharacterInput pending_;
  CharacterInput current_;
};

}  // namespace engine
