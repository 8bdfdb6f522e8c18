// FirstPersonController: the player's body. An upright capsule whose feet are at the object's
// position walks with collide-and-slide against the colliders of the world, steps up ledges up to
// StepHeight, falls with gravity (into a dug hole, say), jumps, and is pushed up by a platform that
// rises through its feet. Yaw turns the object itself; pitch turns the first child that carries a
// Camera, within +-89 degrees. It reads CharacterInputSource::Current() every frame.
//
// The capsule is a collider too, so rays from elsewhere can hit the player; rays cast from inside
// it (the player's own view) pass through.
//
// It never leaves the world:
//   - Put into something (a moving platform, a door, the guard, a script), it moves the shortest
//     way out to a free spot that has the world under it, at most kMaxRecoveryStep a frame, and
//     never through another collider. With no such spot within kRecoveryReach it stays where it
//     is and says so once in the log.
//   - It stands on the rims of a gap narrower than itself; it neither drops into it nor hangs.
//   - Below LowestHeight (the scene's, off by default) it is put back where it last stood on the
//     ground, or where it started, with a log line.
#pragma once

#include <limits>
#include <vector>

#include "engine/character/character_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace engine {

class FirstPersonController : public Collider {
 public:
  static void Describe(FieldBuilder<FirstPersonController>& f);  // fields as scene files name them
  float radius = 0.3f;
  float height = 1.8f;            // end caps included
  float MoveSpeed = 4.0f;         // units per second; 0 freezes walking and jumping, not gravity
  float SprintMultiplier = 1.5f;  // on MoveSpeed while sprint is held
  float LookSensitivity = 0.15f;  // degrees per pixel of pointer motion
  float JumpHeight = 1.2f;  // enough to climb out of the platform's top stop, 1 below the floor
  float Gravity = 20.0f;    // units per second squared, downwards
  float StepHeight = 0.3f;  // ledges up to this high are walked onto
  // The scene's floor of last resort: feet below it are put back on the ground. Off by default.
  float LowestHeight = -std::numeric_limits<float>::infinity();

  // Gap kept between the capsule and what it touches, so sweeps never start in contact. The
  // capsule floats this far above the feet: at rest the feet are on the ground.
  static constexpr float kSkin = 0.01f;
  // Overlap recovery: how far a free spot is looked for, and how far it moves towards it a frame.
  static constexpr float kRecoveryReach = 1.0f;
  static constexpr float kMaxRecoveryStep = 0.3f;

  ColliderShape shape() const override;

  bool isGrounded() const { return grounded_; }
  // Inside something with no free spot near: it stays put until one opens.
  bool isStuck() const { return stuck_; }
  // Where it last stood on the ground (where it started, before that).
  Vec3 lastGround() const { return last_ground_; }
  // Puts the feet on free floor: the nearest spot within `reach` of `near` (sideways, and up to
  // `reach` above or below) where the capsule overlaps nothing and stands on ground. False, and
  // nothing moved, when there is none.
  bool PlaceOnFloor(const Vec3& near, float reach = kRecoveryReach);
  Vec3 velocity() const { return velocity_; }
  float pitch() const { return pitch_; }
  Camera* viewCamera() const { return camera_.get(); }
  // End-sphere centres of the capsule for feet at `feet`.
  void CapsulePoints(const Vec3& feet, Vec3& bottom, Vec3& top) const;

 protected:
  void Start() override;
  void Update() override;

 private:
  void FindCamera();
  void Look(const CharacterInput& in);
  enum class Recovery { Free, Moving, Stuck };
  Recovery Recover(Vec3& feet);
  bool Overlaps(const Vec3& feet, std::vector<CapsuleContact>& contacts) const;
  bool Acceptable(const Vec3& from, const Vec3& to,
                  const std::vector<const Collider*>& inside) const;
  bool WorldBelow(const Vec3& feet) const;
  bool FloorUnder(const Vec3& from, float depth, Vec3& feet) const;
  void PutBack(const Vec3& fell);
  bool OnLedge(const Vec3& feet, const RaycastHit& hit) const;
  bool Cast(const Vec3& feet, const Vec3& dir, float distance, RaycastHit& hit) const;
  Vec3 Slide(Vec3 feet, Vec3 motion, bool horizontalOnly) const;

  Ref<Camera> camera_;
  float pitch_ = 0.0f;
  float vertical_speed_ = 0.0f;
  bool grounded_ = false;
  bool stuck_ = false;
  bool started_ = false;
  Vec3 velocity_{0.0f};
  Vec3 last_ground_{0.0f};
};

}  // namespace engine
