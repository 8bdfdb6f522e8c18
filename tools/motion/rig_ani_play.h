// RigAniPlay: plays the skeletal animation `Aniname` once each time it is enabled, then falls
// back to the looping idle "daiji". It listens to the animation's completions with one listener
// for its whole life (playing again adds none).
#pragma once

#include <string>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/game_object.h"

class RigAniPlay : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<RigAniPlay>& f);  // fields as scene files name them
  engine::Ref<engine::SkeletonAnimation> RigAni;              // the animation it drives
  std::string Aniname;                                        // played once when enabled

  // Setup pose, every track emptied, time scale 1, then `state` on track 0.
  void PlayAni(const std::string& state, bool isLoop);

 protected:
  void OnEnable() override { PlayAni(Aniname, false); }
  void OnDestroy() override;

 private:
  // Subscribes to the completions of RigAni once (again only if RigAni was swapped).
  void Listen();
  void OnComplete(const engine::TrackEntry& entry);

  engine::Ref<engine::SkeletonAnimation> listened_;
  int listener_id_ = 0;
};
