// Skeleton animation runtime: a SkeletonAnimation component plays the named animations of its
// SkeletonData on tracks, the way skeletal-animation runtimes do:
//
//   anim->ClearState();                               // setup pose, every track emptied
//   anim->timeScale = 1.0f;
//   anim->state().SetAnimation(0, "wave", false);     // returns the new track entry
//   anim->state().AddCompleteListener([](const TrackEntry& e) { ... e.animationName() ... },
//                                     this);           // skipped once `this` is destroyed
//
// Timing: entries advance in game time (times the component's timeScale) on the
// AnimationSystem, only while the component is enabled on an active object. An animation set
// during a frame counts from that frame: the frame's own delta time is not added to it.
// Completion: a one-shot entry completes once, in the first frame its animation has played
// through; a looping entry completes at the end of every cycle (one notification per cycle,
// at most 64 a frame). Notifications go out after every track has advanced, so a listener may
// set, clear or replace animations (even the one completing) safely.
// An unknown animation name is logged and leaves the track as it was.
//
// Sections: TrackEntry, Skeleton, AnimationState, SkeletonAnimation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/animation/skeleton_data.h"

namespace engine {

class SkeletonAnimation;

// --- TrackEntry ---

// One animation playing on one track. Shared, so a listener can keep it after the track moved on.
class TrackEntry {
 public:
  int trackIndex() const { return track_; }
  const std::string& animationName() const { return name_; }
  double animationDuration() const { return duration_; }
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // Seconds played, scaled by the time scale.
  double trackTime() const { return track_time_; }
  // Where in the animation it stands: wrapped for a loop, held at the end for a one-shot.
  double animationTime() const;
  // Completion notifications sent so far (one-shot: 0 or 1; loop: one per cycle).
  std::int64_t completions() const { return completions_; }

 private:
  friend class AnimationState;

  int track_ = 0;
  std::string name_;
  double duration_ = 0.0;
  bool loop_ = false;
  double track_time_ = 0.0;
  std::int64_t completions_ = 0;
  std::int64_t set_in_frame_ = -1;  // frame whose delta it must not take; -1: none
};

// --- Skeleton ---

// The pose the renderer draws: for each track, the animation and time last applied to it.
struct SkeletonPose {
  std::string animation;  // empty: the setup pose
  double time = 0.0;
};

class Skeleton {
 public:
  void SetToSetupPose() { tracks_.clear(); }
  bool inSetupPose() const { return tracks_.empty(); }
  // What `track` last posed; the setup pose when it has posed nothing since SetToSetupPose.
  SkeletonPose pose(int track = 0) const;
  void Pose(int track, std::string animation, double time);

 private:
  std::vector<SkeletonPose> tracks_;
};

// --- AnimationState ---

class AnimationState {
 public:
  using CompleteListener = std::function<void(const TrackEntry&)>;

  explicit AnimationState(const SkeletonAnimation& owner);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  // Replaces what plays on `trackIndex` (0 and up) with the named animation. None (logged, the
  // track unchanged) when the skeleton data has no such animation or the track is negative.
  std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, std::string_view animationName,
                                           bool loop);
  std::shared_ptr<TrackEntry> GetCurrent(int trackIndex) const;
  void ClearTrack(int trackIndex);
  void ClearTracks();

  // Returns an id for RemoveCompleteListener. With an `owner`, calls stop once it is destroyed.
  int AddCompleteListener(CompleteListener listener, const Object* owner = nullptr);
  void RemoveCompleteListener(int id);

  // Advances every track by `dt` (already scaled) and sends the completions that came due.
  void Update(double dt);
  // Poses the skeleton with what the tracks play now.
  void Apply(Skeleton& skeleton) const;

 private:
  struct Listener {
    int id;
    CompleteListener fn;
    std::shared_ptr<detail::ObjectControl> owner;  // none: no owner
    bool bound;
  };

  const SkeletonAnimation& owner_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  std::vector<Listener> listeners_;
  int next_listener_id_ = 1;
  // Cleared when the state dies, so a listener that destroys the component stops the loop.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// --- SkeletonAnimation ---

class SkeletonAnimation : public AnimatedBehaviour {
 public:
  static void Describe(FieldBuilder<SkeletonAnimation>& f);  // fields as scene files name them
  SkeletonAnimation();
  ~SkeletonAnimation() override;

  Ref<SkeletonData> skeletonData;
  float timeScale = 1.0f;

  AnimationState& state() { return state_; }
  Skeleton& skeleton() { return skeleton_; }
  const Skeleton& skeleton() const { return skeleton_; }

  // Back to the setup pose with every track emptied.
  void ClearState();

 protected:
  void AnimationStep(double dt) override;

 private:
  AnimationState state_{*this};
  Skeleton skeleton_;
};

}  // namespace engine
