/*
 * Places objects in the world and keeps the parent-child tree. Setters write local values and call
 * MarkDirty, which stamps the transform and its descendants and queues the watched ones it visits;
 * world matrices are rebuilt only when read, from the parent chain. A change of parent detaches
 * and attaches the owned GameObject, after which Lifecycle updates its scene and active state. The
 * caching rests on one invariant: everything below a dirty transform is dirty too.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/change_stamps.h"
#include "engine/core/game_object.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

// Scaling the columns of the rotation matrix makes scale act first, then rotation, then
// translation. With scale (2,1,1), no rotation and translation (5,0,0), the point (1,0,0) lands on
// (7,0,0).
Mat4 Compose(const Vec3& t, const Quat& r, const Vec3& s) {
  Mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(t, 1.0f);
  return m;
}

// An axis with divisor zero gives 0 instead of infinity or NaN: 6 / 3 is 2, but 6 / 0 is 0.
// SetParent needs this under a parent flattened to zero scale.
Vec3 SafeDivide(const Vec3& a, const Vec3& b) {
  auto d = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

}  // namespace

Transform::Transform() = default;

// Children are destroyed with their parent.
Transform::~Transform() {
  // The slot is nulled, not erased, so the queue_index_ of the other queued transforms stays
  // right; Drain skips nulls.
  if (queued_ && watch_ != nullptr) watch_->changed_[queue_index_] = nullptr;
}

void Transform::Enqueue() {
  if (watch_ == nullptr || queued_) return;
  queued_ = true;
  queue_index_ = watch_->changed_.size();
  watch_->changed_.push_back(this);
}

// Adding the same watch again only raises the count, and each add needs its own RemoveWatch. A
// second, different watch is refused and logged.
void Transform::AddWatch(TransformWatch* watch) {
  if (watch_ != nullptr && watch_ != watch) {
    Log::Error("Transform of \"" + gameObject()->name() + "\" is watched twice");
    return;
  }
  watch_ = watch;
  ++watch_count_;
  Enqueue();
}

void Transform::RemoveWatch(TransformWatch* watch) {
  if (watch_ != watch || watch_count_ == 0) return;
  // Only the last removal ends the watch and clears the list slot.
  if (--watch_count_ > 0) return;
  if (queued_) watch_->changed_[queue_index_] = nullptr;
  queued_ = false;
  watch_ = nullptr;
}

namespace {
// One counter serves all transforms, so a later change has a higher stamp whichever transform it
// hits.
std::uint64_t g_change_stamp = 0;
}

void Transform::CountMoves() {
  counts_moves_ = true;
  for (const auto& child : children_)
    child->transform()->CountMoves();
}

void Transform::MarkDirty() {
  if (counts_moves_) ChangeStamps::BumpCountedMoves();
  // A dirty transform's descendants are dirty already, and nobody has read their placement since
  // they were stamped (reading cleans a transform and its ancestors).
  if (watch_ != nullptr) Enqueue();
  if (dirty_) {
    change_stamp_ = ++g_change_stamp;
    return;
  }
  dirty_ = true;
  change_stamp_ = ++g_change_stamp;
  for (const auto& child : children_)
    child->transform()->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
  local_position_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
  // Keeps the stored rotation at unit length, so rounding from repeated turns doesn't build up.
  local_rotation_ = glm::normalize(q);
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
  local_scale_ = s;
  MarkDirty();
}

// The recursion cleans the ancestors before this transform, so a clean transform has no dirty
// ancestor. MarkDirty depends on that when it stops at a dirty one.
const Mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    const Mat4 local = Compose(local_position_, local_rotation_, local_scale_);
    local_to_world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
    inverse_valid_ = false;
  }
  return local_to_world_;
}

Mat4 Transform::worldToLocalMatrix() const {
  // Must run before the test below, because rebuilding the matrix clears inverse_valid_.
  const Mat4& m = localToWorldMatrix();
  if (!inverse_valid_) {
    world_to_local_ = glm::inverse(m);
    inverse_valid_ = true;
  }
  return world_to_local_;
}

Vec3 Transform::position() const {
  return Vec3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vec3& p) {
  if (parent_ == nullptr) {
    SetLocalPosition(p);
  } else {
    // With an unrotated parent at (10,0,0) and scale 2, the world position (14,0,0) becomes the
    // local position (2,0,0).
    SetLocalPosition(Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)));
  }
}

// Multiplies the rotations up the chain instead of taking them from the matrix, where scale is
// mixed in.
Quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * local_rotation_) : local_rotation_;
}

void Transform::SetRotation(const Quat& q) {
  // World rotation is parent times local, so the local one is the parent's inverse times q.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Multiplies the scales axis by axis up the chain; rotations between the levels do not enter into
// it.
Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * local_scale_ : local_scale_;
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::Translate(const Vec3& delta, Space relativeTo) {
  // In Self space the delta is turned but not scaled, so its length is still in world units.
  SetPosition(position() + (relativeTo == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo) {
  const Quat r = RotationFromEuler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left to turn about the world's.
    SetLocalRotation(local_rotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  const Vec3 dir = worldTarget - position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (glm::length(dir) < 1e-6f) return;
  const Vec3 f = glm::normalize(dir);
  Vec3 r = glm::cross(worldUp, f);
  // When worldUp is parallel to the direction, as when looking straight up with the default up,
  // the cross product vanishes and the forward axis stands in for it.
  if (glm::length(r) < 1e-6f) r = glm::cross(vec3::forward, f);
  r = glm::normalize(r);
  // f and r are unit vectors at right angles, so u needs no normalizing.
  const Vec3 u = glm::cross(f, r);
  glm::mat3 basis(r, u, f);  // columns: right, up, forward
  SetRotation(glm::quat_cast(basis));
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

// Undoes the rotation only, so position and scale don't affect the result and the length is kept.
Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
  return glm::inverse(rotation()) * d;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_ != nullptr)
    t = t->parent_;
  return const_cast<Transform*>(t);
}

// A transform counts as a child of itself, which lets SetParent refuse the object itself with the
// same test.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const {
  const std::vector<std::unique_ptr<GameObject>>* list = nullptr;
  if (parent_ != nullptr) {
    list = &parent_->children_;
  } else if (gameObject()->scene() != nullptr) {
    list = &gameObject()->scene()->roots();
  } else {
    // With neither a parent nor a scene there is no sibling list, and the index is 0.
    return 0;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    if ((*list)[i].get() == gameObject()) return static_cast<int>(i);
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  std::vector<std::unique_ptr<GameObject>>* list = nullptr;
  if (parent_ != nullptr) {
    list = &parent_->children_;
  } else if (gameObject()->scene() != nullptr) {
    list = &gameObject()->scene()->roots();
  } else {
    return;
  }
  const int from = GetSiblingIndex();
  // The index is the final place in the list, clamped to its ends. Moving A in A B C D to index 2
  // erases it, leaving B C D, then inserts it to give B C A D.
  const int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (from == to) return;
  ChangeStamps::BumpStructure();  // the draw order changed
  auto owned = std::move((*list)[static_cast<std::size_t>(from)]);
  list->erase(list->begin() + from);
  list->insert(list->begin() + to, std::move(owned));
}

void Transform::SetAsLastSibling() {
  // Relies on the clamp in SetSiblingIndex to bring this down to the last place.
  SetSiblingIndex(1 << 30);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty parts are skipped, so "/a//b" finds the same child as "a/b".
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (const auto& child : current->children_) {
      // Only the first child with a matching name is followed; a later one of the same name is not
      // tried if the rest of the path fails.
      if (child->name() == part) {
        next = child->transform();
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
  }
  // A path with no names in it gives null, not this transform.
  return current == this ? nullptr : const_cast<Transform*>(current);
}

std::unique_ptr<GameObject> Transform::DetachChild(GameObject* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == child) {
      std::unique_ptr<GameObject> owned = std::move(*it);
      children_.erase(it);
      // Placement is not marked dirty here; that falls to AttachChild, or to SetParent for a new
      // root.
      owned->transform()->parent_ = nullptr;
      ChangeStamps::BumpStructure();
      return owned;
    }
  }
  return nullptr;
}

void Transform::AttachChild(std::unique_ptr<GameObject> child, int index) {
  Transform* t = child->transform();
  t->parent_ = this;
  // Done before MarkDirty below, so that this move is counted already.
  if (counts_moves_ && !t->counts_moves_) t->CountMoves();
  ChangeStamps::BumpStructure();
  if (index < 0 || index >= childCount()) {
    children_.push_back(std::move(child));
  } else {
    children_.insert(children_.begin() + index, std::move(child));
  }
  t->MarkDirty();
}

void Transform::AdoptDetachedChild(std::unique_ptr<GameObject> child) {
  GameObject* go = child.get();
  AttachChild(std::move(child));
  Lifecycle::SetSceneRecursive(go, gameObject()->scene());
  // Into a template (a copy being built) nothing can wake: skip the walk.
  if (gameObject()->scene() == nullptr && !go->activeInHierarchy()) return;
  Lifecycle::RefreshActive(go);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject* go = gameObject();
  if (parent == parent_) return;
  // This also catches parent == this. Letting it through would make a loop in the tree, and the
  // walks up the parents would not end.
  if (parent != nullptr && parent->IsChildOf(this)) {
    Log::Error("SetParent: \"" + go->name() + "\" can't become a child of its own descendant");
    return;
  }
  Scene* old_scene = go->scene();
  // An object without a scene may only move from one parent to another, as there is no root list
  // to take it from or put it in.
  if (old_scene == nullptr && (parent_ == nullptr || parent == nullptr)) {
    Log::Error("SetParent: \"" + go->name() + "\" belongs to a template and can't be moved there");
    return;
  }
  // Read before the detach, which clears parent_ and with it the way to the world values.
  const Vec3 world_pos = position();
  const Quat world_rot = rotation();
  const Vec3 world_scale = lossyScale();

  std::unique_ptr<GameObject> owned =
      parent_ != nullptr ? parent_->DetachChild(go) : old_scene->DetachRoot(go);
  Scene* new_scene = old_scene;
  if (parent != nullptr) {
    new_scene = parent->gameObject()->scene();
    parent->AttachChild(std::move(owned));
  } else {
    old_scene->AttachRoot(std::move(owned));
    // AttachRoot doesn't touch the transform, so the change has to be marked here; AttachChild
    // does it in the other case.
    MarkDirty();
  }
  if (new_scene != old_scene) Lifecycle::SetSceneRecursive(go, new_scene);

  if (worldPositionStays) {
    if (parent_ != nullptr) {
      // parent_ is the new parent by now. A world scale of 6 under a parent scale of 3 becomes a
      // local scale of 2. The fields are written directly so that one MarkDirty covers all three.
      local_scale_ = SafeDivide(world_scale, parent_->lossyScale());
      local_rotation_ = glm::normalize(glm::inverse(parent_->rotation()) * world_rot);
      local_position_ = Vec3(parent_->worldToLocalMatrix() * Vec4(world_pos, 1.0f));
    } else {
      local_scale_ = world_scale;
      local_rotation_ = world_rot;
      local_position_ = world_pos;
    }
    MarkDirty();
  }
  // The new parent may differ in active state from the old one, so this runs whether or not the
  // scene changed.
  Lifecycle::RefreshActive(go);
}

}  // namespace engine
