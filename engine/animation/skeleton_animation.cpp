// Sections: TrackEntry, Skeleton, AnimationState, SkeletonAnimation.
#include "engine/animation/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {
// Seconds of slack for rounding in summed deltas: ten steps of 0.1 add up to just under 1.0, and
// without it a one-second animation would complete a frame late.
constexpr double kEpsilon = 1e-6;
// A looping animation far shorter than a frame must not flood the listeners.
constexpr std::int64_t kMaxCompletionsPerUpdate = 64;

// The frame a change made now belongs to, if a frame is running.
std::int64_t FrameOfCall() {
  if (!Runtime::HasCurrent() || !Runtime::Current().inFrame()) return -1;
  return Runtime::Current().clock().frameCount();
}
}  // namespace

// --- TrackEntry ---

double TrackEntry::animationTime() const {
  if (duration_ <= 0.0) return 0.0;
  if (!loop_) return std::clamp(track_time_, 0.0, duration_);
  // fmod keeps the sign of its first argument, so a negative time needs the shift below: -0.5 in a
  // clip of 2 seconds becomes 1.5.
  double t = std::fmod(track_time_, duration_);
  if (t < 0.0) t += duration_;
  return t;
}

// --- Skeleton ---

SkeletonPose Skeleton::pose(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return {};
  return tracks_[static_cast<std::size_t>(track)];
}

// Growing to reach `track` fills the gap with default poses, so posing track 2 first leaves 0 and
// 1 in the setup pose.
void Skeleton::Pose(int track, std::string animation, double time) {
  if (track < 0) return;
  if (track >= static_cast<int>(tracks_.size()))
    tracks_.resize(static_cast<std::size_t>(track) + 1);
  tracks_[static_cast<std::size_t>(track)] = {std::move(animation), time};
}

// --- AnimationState ---

AnimationState::AnimationState(const SkeletonAnimation& owner) : owner_(owner) {}

AnimationState::~AnimationState() {
  *alive_ = false;
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex,
                                                         std::string_view animationName,
                                                         bool loop) {
  const std::string who = "Skeleton animation on \"" + owner_.name() + "\": ";
  if (trackIndex < 0) {
    Log::Error(who + "there is no track " + std::to_string(trackIndex));
    return nullptr;
  }
  const SkeletonData* data = owner_.skeletonData.get();
  const SkeletonClip* clip = data ? data->FindAnimation(animationName) : nullptr;
  if (clip == nullptr) {
    Log::Error(who + (data ? "animation \"" + std::string(animationName) + "\" does not exist"
                           : "no skeleton data to play \"" + std::string(animationName) + "\""));
    return nullptr;
  }
  auto entry = std::make_shared<TrackEntry>();
  entry->track_ = trackIndex;
  entry->name_ = clip->name;
  entry->duration_ = std::max(0.0, static_cast<double>(clip->duration));
  entry->loop_ = loop;
  entry->set_in_frame_ = FrameOfCall();
  if (trackIndex >= static_cast<int>(tracks_.size())) {
    tracks_.resize(static_cast<std::size_t>(trackIndex) + 1);
  }
  tracks_[static_cast<std::size_t>(trackIndex)] = entry;
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int trackIndex) const {
  if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[static_cast<std::size_t>(trackIndex)];
}

void AnimationState::ClearTrack(int trackIndex) {
  if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return;
  tracks_[static_cast<std::size_t>(trackIndex)].reset();
}

void AnimationState::ClearTracks() {
  tracks_.clear();
}

int AnimationState::AddCompleteListener(CompleteListener listener, const Object* owner) {
  const int id = next_listener_id_++;
  listeners_.push_back(
      {id, std::move(listener), owner ? owner->control() : nullptr, owner != nullptr});
  return id;
}

void AnimationState::RemoveCompleteListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void AnimationState::Update(double dt) {
  const std::int64_t frame = FrameOfCall();
  // Shared pointers keep a finished entry alive while listeners run, even when one of them
  // replaces its track. The loop over tracks_ calls no listener, so the vector can't change under
  // it.
  std::vector<std::shared_ptr<TrackEntry>> completed;
  for (const std::shared_ptr<TrackEntry>& entry : tracks_) {
    if (!entry) continue;
    // An entry set in frame 12 sits out an Update in frame 12; if set after that Update, it no
    // longer matches in frame 13 and takes that delta.
    if (entry->set_in_frame_ >= 0 && entry->set_in_frame_ == frame) continue;  // set this frame
    entry->set_in_frame_ = -1;
    entry->track_time_ += dt;
    const double d = entry->duration_;
    std::int64_t due = 0;
    if (entry->loop_) {
      // Counts cycles from the entry's start: with a duration of 0.5 and time going from 0.9 to
      // 1.3, due is 2 against 1 already counted, so one is fresh.
      due = d > 0.0 ? static_cast<std::int64_t>(std::floor((entry->track_time_ + kEpsilon) / d))
                    : 1;  // a loop of no length completes once
    } else {
      due = entry->track_time_ + kEpsilon >= d ? 1 : 0;
    }
    // A negative result sends nothing: a loop with 3 completions turned one-shot by SetLoop has a
    // due of 1.
    const std::int64_t fresh = std::min(due - entry->completions_, kMaxCompletionsPerUpdate);
    for (std::int64_t i = 0; i < fresh; ++i)
      completed.push_back(entry);
    // Takes the full due, so completions over the cap are dropped, not sent later; max keeps the
    // count from falling.
    entry->completions_ = std::max(entry->completions_, due);
  }
  if (completed.empty()) return;

  std::erase_if(listeners_, [](const Listener& l) { return l.bound && !l.owner->alive; });
  const std::vector<Listener> listeners = listeners_;  // listeners may add or remove listeners
  // This copy keeps the flag readable after the state is gone, when the member itself can't be
  // read.
  const std::shared_ptr<bool> alive = alive_;
  for (const std::shared_ptr<TrackEntry>& entry : completed) {
    for (const Listener& l : listeners) {
      if (l.bound && !l.owner->alive) continue;
      try {
        // Runs the local copy, so a listener may remove itself while running; one removed by an
        // earlier listener is still called in this pass.
        l.fn(*entry);
      } catch (const std::exception& e) {
        Log::Error("completion listener of \"" + entry->name_ + "\" failed: " + e.what());
      }
      if (!*alive) return;  // a listener destroyed the component and this state with it
    }
  }
}

void AnimationState::Apply(Skeleton& skeleton) const {
  for (const std::shared_ptr<TrackEntry>& entry : tracks_) {
    // An empty track is not posed, so the skeleton keeps what it last showed there until
    // SetToSetupPose.
    if (entry) skeleton.Pose(entry->track_, entry->name_, entry->animationTime());
  }
}

// --- SkeletonAnimation ---

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

// Both steps are needed: with tracks left playing, the next AnimationStep would pose the skeleton
// again, and clearing the tracks alone would leave the last pose standing.
void SkeletonAnimation::ClearState() {
  skeleton_.SetToSetupPose();
  state_.ClearTracks();
}

void SkeletonAnimation::AnimationStep(double dt) {
  // state_ and skeleton_ are members, so after Update they may be used only if this handle still
  // finds the component.
  const Ref<SkeletonAnimation> self(this);
  state_.Update(dt * static_cast<double>(timeScale));
  if (!self) return;  // destroyed by a completion listener
  state_.Apply(skeleton_);
}

// --- fields ---

void SkeletonAnimation::Describe(FieldBuilder<SkeletonAnimation>& f) {
  f("skeletonData", &SkeletonAnimation::skeletonData);
  f("timeScale", &SkeletonAnimation::timeScale);
}

}  // namespace engine
