// Transform: placement of a GameObject and its place in the hierarchy. It owns the child objects.
// World placement composes parent translation, rotation and scale; world values are cached and
// recomputed when the transform or an ancestor changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class Space { World, Self };

class Transform;

// A list of watched transforms whose world placement may have changed since its owner last
// drained it, so a system mirroring placements (the collision world) visits only those instead of
// polling every stamp. A transform is on the list at most once.
class TransformWatch {
 public:
  TransformWatch() = default;
  TransformWatch(const TransformWatch&) = delete;
  TransformWatch& operator=(const TransformWatch&) = delete;

  bool empty() const { return changed_.empty(); }
  // Calls fn(Transform*) for each changed transform and empties the list. fn may read placements
  // but must not add or remove watches.
  template <class Fn>
  void Drain(Fn&& fn);

 private:
  friend class Transform;
  std::vector<Transform*> changed_;  // null where a transform stopped being watched
  std::vector<Transform*> draining_;
};

class Transform final : public Component {
 public:
  Transform();
  ~Transform() override;

  // --- placement ---
  Vec3 localPosition() const { return local_position_; }
  void SetLocalPosition(const Vec3& p);
  Quat localRotation() const { return local_rotation_; }
  void SetLocalRotation(const Quat& q);
  Vec3 localEulerAngles() const { return EulerFromRotation(local_rotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(RotationFromEuler(degrees)); }
  Vec3 localScale() const { return local_scale_; }
  void SetLocalScale(const Vec3& s);

  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return EulerFromRotation(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(RotationFromEuler(degrees)); }
  Vec3 lossyScale() const;
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * vec3::forward; }
  Vec3 right() const { return rotation() * vec3::right; }
  Vec3 up() const { return rotation() * vec3::up; }

  void Translate(const Vec3& delta, Space relativeTo = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = vec3::up);

  const Mat4& localToWorldMatrix() const;
  // Grows whenever this transform's world placement may have changed (its own change or an
  // ancestor's). Systems that mirror placements (physics, rendering) compare it with the value
  // they last saw instead of polling positions.
  std::uint64_t changeStamp() const { return change_stamp_; }
  // Watches nest by count (several colliders on one object); one watch per transform. A new
  // watch puts the transform on the list at once, as a change.
  void AddWatch(TransformWatch* watch);
  void RemoveWatch(TransformWatch* watch);
  // From now on every change of this transform and of those below it (children attached later
  // included) grows ChangeStamps::countedMoves(): the UI's transforms, so a frame where none of
  // them moved can reuse what was derived from their placements.
  void CountMoves();
  bool countsMoves() const { return counts_moves_; }
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const;

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  Transform* root() const;
  // Moves this object under `parent` (none: to the root of its scene). With worldPositionStays
  // the world placement is kept, else the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Child by name or by a relative path "a/b/c"; inactive children count.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;

  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // For loaders: appends a detached hierarchy as the last child of this (detached) object.
  void AdoptDetachedChild(std::unique_ptr<GameObject> child);

 private:
  friend class GameObject;
  friend class Scene;
  friend class Lifecycle;
  friend class Runtime;

  void MarkDirty();
  void Enqueue();
  std::unique_ptr<GameObject> DetachChild(GameObject* child);
  void AttachChild(std::unique_ptr<GameObject> child, int index = -1);

  Vec3 local_position_{0.0f};
  Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 local_scale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  mutable Mat4 local_to_world_{1.0f};
  mutable Mat4 world_to_local_{1.0f};  // its inverse, once asked for (a parent placing children)
  mutable bool dirty_ = true;
  mutable bool inverse_valid_ = false;
  std::uint64_t change_stamp_ = 0;
  TransformWatch* watch_ = nullptr;
  int watch_count_ = 0;
  bool queued_ = false;  // on watch_'s list, at queue_index_
  bool counts_moves_ = false;
  std::size_t queue_index_ = 0;
  friend class TransformWatch;
};

template <class Fn>
void TransformWatch::Drain(Fn&& fn) {
  draining_.swap(changed_);
  for (Transform* t : draining_) {
    if (t != nullptr) t->queued_ = false;
  }
  for (Transform* t : draining_) {
    if (t != nullptr) fn(t);
  }
  draining_.clear();
}

}  // namespace engine
