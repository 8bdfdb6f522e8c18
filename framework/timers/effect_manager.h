// EffectManager: plays pooled particle effects by name at a world position. When it starts it
// fills the pool with 10 copies of `Effect` and 1 of `Circle` under its own object; PlayEffect
// takes a copy out, plays it where asked, and puts it back once its particle system's duration
// has passed (through TimeManager.DelayCallBack), then runs the callback.
//
// Rules:
//   - The pool key is the template's object name ("Effect", "Circle" as authored).
//   - A name with no pool, or whose copies are all out, plays nothing and runs `cb` at once.
//   - A copy without a ParticleSystem is placed, shown and returned in the next frame.
//   - A copy destroyed while out (a scene change) is not put back; `cb` still runs if the
//     TimeManager is still there to run it.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "framework/core/mono_sigleton.h"

class EffectManager : public MonoSigleton<EffectManager> {
 public:
  static void Describe(engine::FieldBuilder<EffectManager>& f);  // fields as scene files name them
  static constexpr const char* kTypeName = "EffectManager";
  static constexpr int kEffectCount = 10;
  static constexpr int kCircleCount = 1;

  engine::Ref<engine::GameObject> Effect;  // template
  engine::Ref<engine::GameObject> Circle;  // template

  void PlayEffect(const std::string& name, engine::Vec3 pos, std::function<void()> cb = {});

 protected:
  void OnInstanceAwake() override;
  void Start() override;
};
