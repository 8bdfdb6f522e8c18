// Sections: shape, look, one frame's move, sweeps and sliding.
#include "engine/character/first_person_controller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

constexpr float kMaxPitch = 89.0f;
// Surfaces whose normal is steeper than about 50 degrees from up are walls, not ground.
constexpr float kMinGroundNormalY = 0.65f;
// A grounded character keeps to ground up to this far below (walking down a gentle slope).
constexpr float kGroundSnap = 0.05f;
constexpr int kSlideIterations = 4;
// Where the surface past an edge is looked for: this far beyond the edge, from this high above it.
constexpr float kLedgeProbeInset = 0.02f;
constexpr float kLedgeProbeUp = 0.05f;
constexpr int kDepenetrationIterations = 4;

}  // namespace

// --- shape ---

ColliderShape FirstPersonController::shape() const {
  ColliderShape s;
  s.type = ColliderShape::Type::Capsule;
  s.radius = radius;
  s.height = std::max(height, 2.0f * radius);
  s.center = Vec3(0.0f, kSkin + s.height * 0.5f, 0.0f);
  return s;
}

void FirstPersonController::CapsulePoints(const Vec3& feet, Vec3& bottom, Vec3& top) const {
  const float h = std::max(height, 2.0f * radius);
  const Vec3 centre = feet + vec3::up * (kSkin + h * 0.5f);
  const float reach = h * 0.5f - radius;
  bottom = centre - vec3::up * reach;
  top = centre + vec3::up * reach;
}

// --- look ---

void FirstPersonController::FindCamera() {
  camera_ = nullptr;
  for (const auto& child : transform()->children()) {
    if (Camera* c = child->GetComponentInChildren<Camera>(true)) {
      camera_ = c;
      pitch_ =
          std::clamp(DeltaAngle(0.0f, c->transform()->localEulerAngles().x), -kMaxPitch, kMaxPitch);
      return;
    }
  }
}

void FirstPersonController::Start() {
  FindCamera();
}

void FirstPersonController::Look(const CharacterInput& in) {
  const float yaw = in.lookDegrees.x + in.lookPixels.x * LookSensitivity;
  const float up = in.lookDegrees.y + in.lookPixels.y * LookSensitivity;
  // Only turn when asked, so that others may rotate the body meanwhile (the death tip-over).
  if (yaw != 0.0f) {
    transform()->SetLocalRotation(RotationFromEuler({0.0f, yaw, 0.0f}) *
                                  transform()->localRotation());
  }
  if (up != 0.0f) {
    if (!camera_) FindCamera();
    if (Camera* cam = camera_.get()) {
      pitch_ = std::clamp(pitch_ - up, -kMaxPitch, kMaxPitch);  // positive x looks down
      cam->transform()->SetLocalRotation(RotationFromEuler({pitch_, 0.0f, 0.0f}));
    }
  }
}

// --- one frame's move ---

void FirstPersonController::Update() {
  const float dt = Time::deltaTime();
  if (!(dt > 0.0f)) return;
  const CharacterInput& in = CharacterInputSource::Current().current();
  Look(in);

  Transform* t = transform();
  const Vec3 start = t->position();
  Vec3 feet = Depenetrate(start);
  const float start_y = feet.y;

  // Walking, along the body's heading.
  const bool frozen = !(MoveSpeed > 0.0f);
  Vec3 forward = t->forward();
  forward.y = 0.0f;
  forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : vec3::forward;
  const Vec3 right(forward.z, 0.0f, -forward.x);
  Vec2 wish(in.moveX, in.moveZ);
  if (glm::length(wish) > 1.0f) wish = glm::normalize(wish);
  const float speed =
      frozen ? 0.0f : MoveSpeed * (in.sprint ? std::max(SprintMultiplier, 0.0f) : 1.0f);
  const Vec3 walk = (right * wish.x + forward * wish.y) * (speed * dt);

  // Falling and jumping; the drop over the frame is exact for constant gravity.
  const bool was_grounded = grounded_;
  const float g = std::max(Gravity, 0.0f);
  if (grounded_ && vertical_speed_ < 0.0f) vertical_speed_ = 0.0f;
  if (grounded_ && in.jump && !frozen && JumpHeight > 0.0f && g > 0.0f) {
    vertical_speed_ = std::sqrt(2.0f * g * JumpHeight);
    grounded_ = false;
  }
  const float dy = vertical_speed_ * dt - 0.5f * g * dt * dt;
  vertical_speed_ -= g * dt;

  // Up: the step lift (only when walking on the ground) and the rise of a jump.
  const bool stepping = grounded_ && StepHeight > 0.0f && glm::length(walk) > 0.0f;
  const float lift_wanted = stepping ? StepHeight : 0.0f;
  const float up = lift_wanted + std::max(dy, 0.0f);
  float lift = 0.0f;
  if (up > 0.0f) {
    RaycastHit hit;
    float risen = up;
    if (Cast(feet, vec3::up, up + kSkin, hit)) risen = std::clamp(hit.distance - kSkin, 0.0f, up);
    feet.y += risen;
    lift = std::min(risen, lift_wanted);
    if (dy > 0.0f && risen < up - 1e-4f) vertical_speed_ = std::min(vertical_speed_, 0.0f);
  }

  feet = Slide(feet, walk, true);

  // Down: back off the lift, fall, and find the ground.
  const float down = lift + std::max(-dy, 0.0f);
  grounded_ = false;
  if (down > 0.0f) {
    const float probe = was_grounded && dy <= 0.0f ? kGroundSnap : 0.0f;
    RaycastHit hit;
    if (Cast(feet, vec3::down, down + probe + kSkin, hit)) {
      const float travel = std::clamp(hit.distance - kSkin, 0.0f, down + probe);
      feet.y -= travel;
      // An edge may carry the feet no higher than a step above where they started.
      const float ledge_limit = start_y + lift_wanted + kSkin;
      if (hit.normal.y >= kMinGroundNormalY || (hit.point.y <= ledge_limit && OnLedge(feet, hit))) {
        grounded_ = true;
        vertical_speed_ = std::max(vertical_speed_, 0.0f);
      } else if (travel < down) {
        // Too steep to stand on (an edge): slide off it.
        Vec3 rest(0.0f, -(down - travel), 0.0f);
        rest -= hit.normal * glm::dot(rest, hit.normal);
        feet = Slide(feet, rest, false);
      }
    } else {
      feet.y -= down;
    }
  }

  velocity_ = (feet - start) / dt;
  if (glm::length(feet - start) > 1e-6f) t->SetPosition(feet);
}

// --- sweeps and sliding ---

bool FirstPersonController::Cast(const Vec3& feet, const Vec3& dir, float distance,
                                 RaycastHit& hit) const {
  Vec3 bottom, top;
  CapsulePoints(feet, bottom, top);
  return Physics::CapsuleCast(bottom, top, radius, dir, hit, distance, Physics::AllLayers, this);
}

// A sweep that ends on the edge of a block reports the slanted normal of the edge. What counts is
// the surface just past the edge: a flat top there is ground (the capsule is stepping up onto it
// or standing at the rim of a hole), a slope is not.
bool FirstPersonController::OnLedge(const Vec3& feet, const RaycastHit& hit) const {
  Vec3 bottom, top;
  CapsulePoints(feet, bottom, top);
  Vec3 out = hit.point - bottom;
  out.y = 0.0f;
  if (glm::length(out) < 1e-4f) return false;
  const Vec3 origin = hit.point + glm::normalize(out) * kLedgeProbeInset + vec3::up * kLedgeProbeUp;
  for (const RaycastHit& h : Physics::RaycastAll(origin, vec3::down, 2.0f * kLedgeProbeUp)) {
    if (h.collider == this) continue;
    return h.normal.y >= kMinGroundNormalY;
  }
  return false;
}

// Pushes the capsule out of whatever overlaps it: what rose under its feet (a platform) lifts it
// straight up, anything else pushes it out the short way.
Vec3 FirstPersonController::Depenetrate(Vec3 feet) const {
  std::vector<CapsuleContact> contacts;
  for (int i = 0; i < kDepenetrationIterations; ++i) {
    contacts.clear();
    Vec3 bottom, top;
    CapsulePoints(feet, bottom, top);
    Physics::CapsuleContacts(bottom, top, radius, contacts, Physics::AllLayers, this);
    const CapsuleContact* deepest = nullptr;
    for (const CapsuleContact& c : contacts) {
      if (deepest == nullptr || c.depth > deepest->depth) deepest = &c;
    }
    if (deepest == nullptr || deepest->depth < 1e-4f) break;
    const Vec3 n = deepest->normal;
    if (n.y >= kMinGroundNormalY) {
      feet.y += deepest->depth / n.y + kSkin;
    } else {
      feet += n * (deepest->depth + kSkin);
    }
  }
  return feet;
}

// Moves by `motion`, sliding along what it meets. Horizontal slides treat every obstacle as a
// vertical wall, so walking never climbs a slope by sliding (steps and the ground pass do that).
Vec3 FirstPersonController::Slide(Vec3 feet, Vec3 motion, bool horizontalOnly) const {
  Vec3 planes[kSlideIterations];
  int plane_count = 0;
  for (int i = 0; i < kSlideIterations; ++i) {
    const float len = glm::length(motion);
    if (len < 1e-6f) break;
    const Vec3 dir = motion / len;
    RaycastHit hit;
    if (!Cast(feet, dir, len + kSkin, hit)) {
      feet += motion;
      break;
    }
    const float travel = std::clamp(hit.distance - kSkin, 0.0f, len);
    feet += dir * travel;
    Vec3 n = hit.normal;
    if (horizontalOnly) n.y = 0.0f;
    if (glm::length(n) < 1e-4f) break;
    n = glm::normalize(n);
    motion = dir * (len - travel);
    motion -= n * glm::dot(motion, n);
    // In a corner, keep to the crease of the two walls, or stop.
    for (int p = 0; p < plane_count; ++p) {
      if (glm::dot(motion, planes[p]) < 0.0f) {
        Vec3 crease = glm::cross(n, planes[p]);
        const float c2 = glm::dot(crease, crease);
        motion = c2 > 1e-8f ? crease * (glm::dot(motion, crease) / c2) : Vec3(0.0f);
      }
    }
    if (horizontalOnly) motion.y = 0.0f;
    planes[plane_count++] = n;
  }
  return feet;
}

// --- fields ---

void FirstPersonController::Describe(FieldBuilder<FirstPersonController>& f) {
  f("radius", &FirstPersonController::radius);
  f("height", &FirstPersonController::height);
  f("MoveSpeed", &FirstPersonController::MoveSpeed);
  f("SprintMultiplier", &FirstPersonController::SprintMultiplier);
  f("LookSensitivity", &FirstPersonController::LookSensitivity);
  f("JumpHeight", &FirstPersonController::JumpHeight);
  f("Gravity", &FirstPersonController::Gravity);
  f("StepHeight", &FirstPersonController::StepHeight);
}

}  // namespace engine
