/*
 * PlayAni subscribes, resets the skeleton and starts a track; when that track completes,
 * OnComplete calls PlayAni again with the idle. The stored listener id and the animation it
 * belongs to keep the subscription single.
 */
#include "tools/motion/rig_ani_play.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace {
constexpr const char* kIdle = "daiji";
}

void RigAniPlay::PlayAni(const std::string& state, bool isLoop) {
  if (!RigAni.alive()) {
    engine::Log::Warning("RigAniPlay on '" + gameObject()->name() + "' has no animation to play");
    return;
  }
  Listen();
  // Clearing must come before SetAnimation, or it would empty the track just filled.
  RigAni->ClearState();
  RigAni->timeScale = 1.0f;
  RigAni->state().SetAnimation(0, state, isLoop);
}

void RigAniPlay::Listen() {
  if (listener_id_ != 0 && listened_.get() == RigAni.get()) return;
  // RigAni was swapped: the old animation, if it still exists, must stop calling back before the
  // new one is subscribed.
  if (listener_id_ != 0 && listened_.alive())
    listened_->state().RemoveCompleteListener(listener_id_);
  listened_ = RigAni;
  listener_id_ = RigAni->state().AddCompleteListener(
      [this](const engine::TrackEntry& entry) { OnComplete(entry); }, this);
}

void RigAniPlay::OnComplete(const engine::TrackEntry& entry) {
  if (entry.animationName() == Aniname) PlayAni(kIdle, true);
}

void RigAniPlay::OnDestroy() {
  // The callback captures `this`, so an animation that outlives this component must not keep it.
  if (listener_id_ != 0 && listened_.alive())
    listened_->state().RemoveCompleteListener(listener_id_);
  listener_id_ = 0;
}

// --- fields ---

void RigAniPlay::Describe(engine::FieldBuilder<RigAniPlay>& f) {
  f("RigAni", &RigAniPlay::RigAni);
  f("Aniname", &RigAniPlay::Aniname);
}
