/*
 * Makes copies of game objects and places them in the world or under a parent. Each overload
 * clones the original, renames the clone, sets its local placement where one is asked for, and
 * only then passes ownership to GameObject::Adopt, so adoption starts from the final placement. A
 * null original gives a null result.
 */
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_reader.h"

namespace engine {
namespace {

std::unique_ptr<GameObject> CopyForInstantiate(const GameObject* original) {
  std::unique_ptr<GameObject> copy = GetSceneReader().clone(original);
  // The suffix piles up: a copy of "Crate(Clone)" is named "Crate(Clone)(Clone)".
  copy->SetName(original->name() + "(Clone)");
  return copy;
}

// Local placement under `parent` that gives the world placement wanted.
void PlaceWorld(Transform* t, Transform* parent, const Vec3& pos, const Quat& rot,
                const Vec3& worldScale) {
  if (parent == nullptr) {
    t->SetLocalPosition(pos);
    t->SetLocalRotation(rot);
    t->SetLocalScale(worldScale);
    return;
  }
  t->SetLocalPosition(parent->InverseTransformPoint(pos));
  // World rotation is the parent's times the local one, so the parent's inverse goes on the left;
  // swapping the factors gives another rotation.
  t->SetLocalRotation(glm::inverse(parent->rotation()) * rot);
  const Vec3 ps = parent->lossyScale();
  // A wanted scale of 6 under a parent scale of 2 gives 3. A parent flattened to 0 on an axis
  // can't reach any other size there, so 0 is used instead of an infinity or NaN.
  auto d = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  t->SetLocalScale({d(worldScale.x, ps.x), d(worldScale.y, ps.y), d(worldScale.z, ps.z)});
}

}  // namespace

GameObject* Instantiate(const GameObject* original) {
  if (original == nullptr) return nullptr;
  std::unique_ptr<GameObject> copy = CopyForInstantiate(original);
  const Transform* ot = original->transform();
  PlaceWorld(copy->transform(), nullptr, ot->position(), ot->rotation(), ot->localScale());
  return GameObject::Adopt(std::move(copy));
}

GameObject* Instantiate(const GameObject* original, Transform* parent,
                        bool instantiateInWorldSpace) {
  if (original == nullptr) return nullptr;
  if (parent == nullptr) return Instantiate(original);
  std::unique_ptr<GameObject> copy = CopyForInstantiate(original);
  // Otherwise the clone keeps the local placement it came with, now read relative to the new
  // parent.
  if (instantiateInWorldSpace) {
    const Transform* ot = original->transform();
    PlaceWorld(copy->transform(), parent, ot->position(), ot->rotation(), ot->lossyScale());
  }
  return GameObject::Adopt(std::move(copy), parent);
}

GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
  if (original == nullptr) return nullptr;
  std::unique_ptr<GameObject> copy = CopyForInstantiate(original);
  const Vec3 scale = original->transform()->localScale();
  PlaceWorld(copy->transform(), parent, position, rotation, scale);
  return GameObject::Adopt(std::move(copy), parent);
}

}  // namespace engine
