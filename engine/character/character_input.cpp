/*
 * Keeps two copies of the character's input. The setters write to pending_, and the Input hook
 * copies it to current_ once a frame, then adds keys and mouse if readKeysAndMouse is on. Device
 * input goes only into current_, so a released key leaves nothing behind in pending_.
 */
#include "engine/character/character_input.h"

#include <algorithm>

namespace engine {

CharacterInputSource::CharacterInputSource(Runtime& runtime) : runtime_(runtime) {
  hook_ = runtime.AddHook(
      Runtime::Phase::Input, [this] { BeginFrame(); }, kHookOrder);
}

CharacterInputSource::~CharacterInputSource() {
  // The hook's lambda holds this, so it must be removed before the object goes.
  runtime_.RemoveHook(hook_);
}

CharacterInputSource& CharacterInputSource::Current() {
  return Runtime::Current().Service<CharacterInputSource>();
}

void CharacterInputSource::SetMove(float x, float z) {
  pending_.moveX = std::clamp(x, -1.0f, 1.0f);
  pending_.moveZ = std::clamp(z, -1.0f, 1.0f);
}

void CharacterInputSource::AddLook(const Vec2& degrees) {
  pending_.lookDegrees += degrees;
}

void CharacterInputSource::AddLookPixels(const Vec2& pixels) {
  pending_.lookPixels += pixels;
}

void CharacterInputSource::PressJump() {
  pending_.jump = true;
}

void CharacterInputSource::SetSprint(bool held) {
  pending_.sprint = held;
}

void CharacterInputSource::BeginFrame() {
  current_ = pending_;
  if (readKeysAndMouse) {
    const InputState& in = runtime_.input();
    // Opposite keys cancel to 0, and holding both keys of one direction still counts as 1.
    auto axis = [&in](KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
      float v = 0.0f;
      if (in.GetKey(pos1) || in.GetKey(pos2)) v += 1.0f;
      if (in.GetKey(neg1) || in.GetKey(neg2)) v -= 1.0f;
      return v;
    };
    const float x = axis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
    const float z = axis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
    // Set and typed moves add up before the clamp: 0.5 with D held gives 1.5, cut to 1.
    current_.moveX = std::clamp(current_.moveX + x, -1.0f, 1.0f);
    current_.moveZ = std::clamp(current_.moveZ + z, -1.0f, 1.0f);
    current_.lookPixels += in.mouseDelta();
    current_.jump = current_.jump || in.GetKeyDown(KeyCode::Space);
    current_.sprint = current_.sprint || in.GetKey(KeyCode::LeftShift);
  }
  // Edges last one frame; held values stay as set.
  pending_.lookDegrees = Vec2(0.0f);
  pending_.lookPixels = Vec2(0.0f);
  pending_.jump = false;
}

}  // namespace engine
