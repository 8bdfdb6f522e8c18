// Animator: plays the state description of animator_controller.h on the transforms below its
// object: parameters drive transitions between states, states play clips, layers blend by weight.
//
// The animator is built from its fields on first use (its first frame, or a parameter call
// before that), so parameters set right after a copy is made take effect in its first frame, and
// code that fills the fields after AddComponent needs no extra step. Changing the fields after
// the first use needs Rebind(). It advances in game time on the AnimationSystem
// and only while enabled on an active object; a disabled animator keeps its state and its last
// pose and goes on from there when enabled again.
//
// Sections: description (fields), parameters, layers, state queries.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator_controller.h"

namespace engine {

class Animator : public AnimatedBehaviour {
 public:
  static void Describe(FieldBuilder<Animator>& f);  // fields as scene files name them
  Animator();
  ~Animator() override;

  // --- description (fields) ---
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorLayer> layers;

  // --- parameters ---
  // Unknown names and mismatched types are logged once per name and change nothing.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  // Stays set until a transition uses it; setting it twice before that still fires once.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  // --- layers ---
  int layerCount() const;
  int GetLayerIndex(std::string_view name) const;  // -1 when there is none
  // 0..1; the value set is what the next frame applies.
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // --- state queries ---
  // Name of the state a layer plays (the source while a transition blends); empty when none.
  std::string GetCurrentStateName(int layer) const;
  // The state a running transition leads to; empty when none runs.
  std::string GetNextStateName(int layer) const;
  bool IsInTransition(int layer) const;
  // Seconds the current state has played, over its clip's length (1 = once through).
  float GetCurrentNormalizedTime(int layer) const;

  // Builds again from the fields: layers to their default states, parameters to their
  // defaults, and the rest pose taken from the transforms as they stand now.
  void Rebind();

 protected:
  void AnimationStep(double dt) override;

 private:
  struct Playback;
  Playback& EnsureBuilt() const;

  mutable std::unique_ptr<Playback> playback_;
};

}  // namespace engine
