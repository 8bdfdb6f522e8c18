// FirstPersonController: the player's body. An upright capsule whose feet are at the object's
// position walks with collide-and-slide against the colliders of the world, steps up ledges up to
// StepHeight, falls with gravity (into a dug hole, say), jumps, and is pushed up by a platform that
// rises through its feet. Yaw turns the object itself; pitch turns the first child that carries a
// Camera, within +-89 degrees. It reads CharacterInputSource::Current() every frame.
//
// The capsule is a collider too, so rays from elsewhere can hit the player; rays cast from inside
// it (the player's own view) pass through.
#pragma once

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

  // Gap kept between the capsule and what it touches, so sweeps never start in contact. The
  // capsule floats this far above the feet: at rest the feet are on the ground.
  static constexpr float kSkin = 0.01f;

  ColliderShape shape() const override;

  bool isGrounded() const { return grounded_; }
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
  Vec3 Depenetrate(Vec3 feet) const;
  bool OnLedge(const Vec3& feet, const RaycastHit& hit) const;
  bool Cast(const Vec3& feet, const Vec3& dir, float distance, RaycastHit& hit) const;
  Vec3 Slide(Vec3 feet, Vec3 motion, bool horizontalOnly) const;

  Ref<Camera> camera_;
  float pitch_ = 0.0f;
  float vertical_speed_ = 0.0f;
  bool grounded_ = false;
  Vec3 velocity_{0.0f};
};

}  // namespace engine
