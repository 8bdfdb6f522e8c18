// Sections: shape, look, one frame's move, sweeps and sliding, overlap recovery, the world's floor.
#include "engine/character/first_person_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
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
// Overlaps shallower than this are contact, not a fault (sweeps leave kSkin between).
constexpr float kTouchDepth = 2e-3f;
// The free-spot search: rings this far apart, and how far below a spot the world must go on.
constexpr float kSearchStep = 0.05f;
constexpr float kWorldBelowDistance = 50.0f;

std::string Metres(float m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(m));
  return buf;
}

std::string Where(const Vec3& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x),
                static_cast<double>(p.y), static_cast<double>(p.z));
  return buf;
}

// The directions a way out is looked for in, at every distance: sideways first (16 headings),
// then straight up and down, then slanting up.
const std::vector<Vec3>& SearchDirections() {
  static const std::vector<Vec3> dirs = [] {
    std::vector<Vec3> d;
    for (int i = 0; i < 16; ++i) {
      const float a = glm::radians(22.5f * static_cast<float>(i));
      d.emplace_back(std::sin(a), 0.0f, std::cos(a));
    }
    d.push_back(vec3::up);
    d.push_back(vec3::down);
    for (int i = 0; i < 8; ++i) {
      const float a = glm::radians(45.0f * static_cast<float>(i));
      d.push_back(glm::normalize(Vec3(std::sin(a), 1.0f, std::cos(a))));
    }
    return d;
  }();
  return dirs;
}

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
  if (!started_) {
    started_ = true;
    last_ground_ = transform()->position();  // the spawn point, until it has stood somewhere
  }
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
  Vec3 feet = start;
  if (Recover(feet) != Recovery::Free) {
    // Still on its way out (or stuck): no walking and no falling from inside something.
    vertical_speed_ = 0.0f;
    grounded_ = false;
    velocity_ = (feet - start) / dt;
    if (glm::length(feet - start) > 1e-6f) t->SetPosition(feet);
    return;
  }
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
      // An edge may carry the feet no higher than a step above where they started. Over a gap
      // narrower than the capsule the rims it rests on are above the feet, which have not
      // risen: that is standing, not climbing, so it neither drops in nor hangs there falling.
      const float ledge_limit = start_y + lift_wanted + kSkin;
      const bool not_climbing = hit.point.y <= ledge_limit || feet.y <= start_y + kSkin;
      if (hit.normal.y >= kMinGroundNormalY || (not_climbing && OnLedge(feet, hit))) {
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

  if (grounded_) last_ground_ = feet;
  velocity_ = (feet - start) / dt;
  if (glm::length(feet - start) > 1e-6f) t->SetPosition(feet);
  if (feet.y < LowestHeight) PutBack(feet);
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

// --- overlap recovery ---

// Colliders the capsule at `feet` overlaps deeper than mere contact.
bool FirstPersonController::Overlaps(const Vec3& feet,
                                     std::vector<CapsuleContact>& contacts) const {
  contacts.clear();
  Vec3 bottom, top;
  CapsulePoints(feet, bottom, top);
  Physics::CapsuleContacts(bottom, top, radius, contacts, Physics::AllLayers, this);
  std::erase_if(contacts, [](const CapsuleContact& c) { return c.depth < kTouchDepth; });
  return !contacts.empty();
}

// Something is under the spot (the world goes on below it): a push that would leave the capsule
// over nothing (out past a pit wall, say) is no way out.
bool FirstPersonController::WorldBelow(const Vec3& feet) const {
  for (const RaycastHit& h :
       Physics::RaycastAll(feet + vec3::up * radius, vec3::down, kWorldBelowDistance)) {
    if (h.collider != this) return true;
  }
  return false;
}

// A move from `from` to `to` is a way out when `to` is free with the world below it, and the
// capsule meets nothing on the way but what it is already inside: samples closer than the
// capsule is wide cannot step over a collider, however thin.
bool FirstPersonController::Acceptable(const Vec3& from, const Vec3& to,
                                       const std::vector<const Collider*>& inside) const {
  std::vector<CapsuleContact> contacts;
  if (Overlaps(to, contacts) || !WorldBelow(to)) return false;
  const float len = glm::length(to - from);
  const int samples = static_cast<int>(std::ceil(len / radius));
  for (int k = 1; k < samples; ++k) {
    const Vec3 at = from + (to - from) * (static_cast<float>(k) / static_cast<float>(samples));
    Overlaps(at, contacts);
    for (const CapsuleContact& c : contacts) {
      if (std::find(inside.begin(), inside.end(), c.collider) == inside.end()) return false;
    }
  }
  return true;
}

// Gets the capsule out of whatever overlaps it before it moves. What rose under its feet (a
// platform) lifts it straight up; a shallow overlap (a door or the guard walking into it) pushes
// it out along the contact normals; anything deeper is solved by looking for the nearest free
// spot, ring by ring. Every way out is checked like a move, so none passes through a wall.
FirstPersonController::Recovery FirstPersonController::Recover(Vec3& feet) {
  std::vector<CapsuleContact> contacts;
  if (!Overlaps(feet, contacts)) {
    stuck_ = false;
    return Recovery::Free;
  }
  std::vector<const Collider*> inside;
  inside.reserve(contacts.size());
  for (const CapsuleContact& c : contacts)
    inside.push_back(c.collider);

  // The usual case: push out along the contact normals, straight up off what is underfoot.
  Vec3 pushed = feet;
  for (int i = 0; i < kDepenetrationIterations; ++i) {
    if (i > 0 && !Overlaps(pushed, contacts)) break;
    const CapsuleContact* deepest = &contacts.front();
    for (const CapsuleContact& c : contacts) {
      if (c.depth > deepest->depth) deepest = &c;
    }
    const Vec3 n = deepest->normal;
    if (n.y >= kMinGroundNormalY) {
      pushed.y += deepest->depth / n.y + kSkin;
    } else {
      pushed += n * (deepest->depth + kSkin);
    }
  }
  if (glm::length(pushed - feet) <= kMaxRecoveryStep && Acceptable(feet, pushed, inside)) {
    feet = pushed;
    stuck_ = false;
    return Recovery::Free;
  }

  // Deeper: the nearest acceptable spot, approached at most kMaxRecoveryStep a frame.
  for (float r = kSearchStep; r <= kRecoveryReach + 1e-4f; r += kSearchStep) {
    for (const Vec3& d : SearchDirections()) {
      const Vec3 spot = feet + d * r;
      if (!Acceptable(feet, spot, inside)) continue;
      stuck_ = false;
      if (r <= kMaxRecoveryStep) {
        feet = spot;
        return Recovery::Free;
      }
      feet += d * kMaxRecoveryStep;
      return Recovery::Moving;
    }
  }
  if (!stuck_) {
    const GameObject* in = contacts.front().collider->gameObject();
    Log::Warning("FirstPersonController: " + gameObject()->name() + " is stuck in " +
                 (in != nullptr ? in->name() : std::string("a collider")) + " at " + Where(feet) +
                 ", with no free spot within " + Metres(kRecoveryReach) + " m; it stays there");
  }
  stuck_ = true;
  return Recovery::Stuck;
}

// --- the world's floor ---

// Drops a capsule from `from` (which must be free) by up to `depth` and answers where its feet
// come to rest on ground.
bool FirstPersonController::FloorUnder(const Vec3& from, float depth, Vec3& feet) const {
  std::vector<CapsuleContact> contacts;
  if (Overlaps(from, contacts)) return false;
  RaycastHit hit;
  if (!Cast(from, vec3::down, depth + kSkin, hit)) return false;
  feet = from - vec3::up * std::max(hit.distance - kSkin, 0.0f);
  if (hit.normal.y < kMinGroundNormalY && !OnLedge(feet, hit)) return false;
  return !Overlaps(feet, contacts);
}

bool FirstPersonController::PlaceOnFloor(const Vec3& near, float reach) {
  // Ring by ring outwards; in each column the lowest free start above the spot drops onto the
  // floor nearest under it. The nearest landing overall wins (a floor beside a table, not the
  // table's top), so the search ends once the rings are farther out than the best so far.
  bool found = false;
  Vec3 best(0.0f);
  float best_cost = std::numeric_limits<float>::infinity();
  for (float r = 0.0f; r <= reach + 1e-4f && r < best_cost; r += kSearchStep) {
    const int headings = r > 0.0f ? 16 : 1;
    for (int i = 0; i < headings; ++i) {
      const float a = glm::radians(360.0f * static_cast<float>(i) / static_cast<float>(headings));
      const Vec3 column = near + Vec3(std::sin(a), 0.0f, std::cos(a)) * r;
      for (float up = 0.0f; up <= reach + 1e-4f; up += kSearchStep) {
        Vec3 feet;
        if (!FloorUnder(column + vec3::up * up, up + reach, feet)) continue;
        const float cost = glm::length(feet - near);
        if (cost < best_cost) {
          best_cost = cost;
          best = feet;
          found = true;
        }
        break;
      }
    }
  }
  if (!found) return false;
  transform()->SetPosition(best);
  vertical_speed_ = 0.0f;
  grounded_ = true;
  stuck_ = false;
  last_ground_ = best;
  return true;
}

// Fallen below the scene's lowest height: back where it last stood, or where it started.
void FirstPersonController::PutBack(const Vec3& fell) {
  Log::Warning("FirstPersonController: " + gameObject()->name() + " fell below the lowest height " +
               Metres(LowestHeight) + " at " + Where(fell) + "; put back at " +
               Where(last_ground_));
  transform()->SetPosition(last_ground_);
  vertical_speed_ = 0.0f;
  grounded_ = false;
  velocity_ = Vec3(0.0f);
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
  f("LowestHeight", &FirstPersonController::LowestHeight);
}

}  // namespace engine
