/*
 * Turns anchors, pivot and size into a local rectangle and a Transform position, and maps screen
 * points onto that rectangle. Changes to anchors, pivot or size bump a shared structure stamp;
 * rect() and Sync() redo their work when the stamp differs from the one they saved. Sync applies a
 * held file position or follows a moved anchor reference, so the position accessors run it before
 * they read the local position. Root canvases bypass the anchors and take their values from
 * DriveAsCanvas.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/change_stamps.h"
#include "engine/ui/canvas.h"

namespace engine {

// --- the file field ---

void FieldCodec<AnchoredPositionField>::Load(AnchoredPositionField& v, const Json& j,
                                             LoadContext& ctx) {
  Vec2 p{0.0f};
  FieldCodec<Vec2>::Load(p, j, ctx);
  v.owner->pending_anchored_ = p;
  v.owner->has_pending_ = true;
}

Json FieldCodec<AnchoredPositionField>::Save(const AnchoredPositionField& v) {
  return FieldCodec<Vec2>::Save(v.owner->anchoredPosition());
}

void FieldCodec<AnchoredPositionField>::Copy(const AnchoredPositionField& src,
                                             AnchoredPositionField& dst, const CloneMap&) {
  // A copy of a live element keeps the copied local position; a copy of a template takes the
  // anchored position its file gave, applied under the copy's own parent.
  if (src.owner->has_pending_) {
    dst.owner->pending_anchored_ = src.owner->pending_anchored_;
    dst.owner->has_pending_ = true;
  }
}

// --- RectTransform ---

RectTransform::RectTransform() {
  // The field codec reaches the element only through this pointer, so it must be set before a
  // load, save or copy.
  anchored_field_.owner = this;
}

void RectTransform::Awake() {
  transform()->CountMoves();
  Sync();
}

void RectTransform::Changed() {
  ChangeStamps::BumpStructure();
}

void RectTransform::SetSizeDelta(const Vec2& v) {
  size_delta_ = v;
  Changed();
}

RectTransform* RectTransform::Ensure(GameObject* go) {
  if (go == nullptr) return nullptr;
  if (auto* r = go->GetComponent<RectTransform>()) return r;
  return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
  const Transform* parent = transform()->parent();
  return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::drivenByCanvas() const {
  const Canvas* canvas = gameObject()->GetComponent<Canvas>();
  return canvas != nullptr && canvas->isActiveAndEnabled() && canvas->isRootCanvas();
}

// Without a parent rectangle the size is zero, so anchors add nothing and size_delta_ alone gives
// the element's size.
Vec2 RectTransform::ParentSize() const {
  const RectTransform* parent = parentRect();
  return parent ? parent->rect().size() : Vec2(0.0f);
}

Vec2 RectTransform::AnchorReference() const {
  const RectTransform* parent = parentRect();
  if (parent == nullptr) return Vec2(0.0f);
  const Rect pr = parent->rect();
  // For a parent 200 wide with its pivot at 0.5, min.x is -100; anchors 0 to 1 and an own pivot of
  // 0.25 put the reference at -100 + 200 * 0.25 = -50.
  return pr.min() + pr.size() * glm::mix(anchor_min_, anchor_max_, pivot_);
}

Rect RectTransform::rect() const {
  const std::uint64_t now = ChangeStamps::structure();
  if (rect_at_ == now) return rect_;
  // Anchors 0 to 1 in a parent 800 wide with a size delta of -40 give 760. ParentSize asks the
  // parent's rect(), so stale ancestors are recomputed on the way.
  const Vec2 size =
      drivenByCanvas() ? size_delta_ : (anchor_max_ - anchor_min_) * ParentSize() + size_delta_;
  rect_ = Rect(-pivot_ * size, size);
  rect_at_ = now;
  return rect_;
}

void RectTransform::Sync() const {
  const std::uint64_t now = ChangeStamps::structure();
  // A held position gets past the stamp check because loading or copying one doesn't bump the
  // stamp.
  if (synced_at_ == now && !has_pending_) return;
  const GameObject* go = gameObject();
  if (go == nullptr || go->isTemplate()) return;
  synced_at_ = now;
  if (drivenByCanvas()) return;
  Transform* t = transform();
  Transform* parent = t->parent();
  const Vec2 ref = AnchorReference();
  Vec3 lp = t->localPosition();
  // Only an x and y of exactly zero count as never placed; another position set before the first
  // Sync is kept.
  if (!ref_valid_ && !has_pending_ && lp.x == 0.0f && lp.y == 0.0f) {
    // Never placed (a file that gives no anchored position, a fresh element): anchored (0, 0),
    // at its anchors, not at the parent's pivot.
    lp.x = ref.x;
    lp.y = ref.y;
    t->SetLocalPosition(lp);
  } else if (has_pending_) {
    has_pending_ = false;
    lp.x = ref.x + pending_anchored_.x;
    lp.y = ref.y + pending_anchored_.y;
    t->SetLocalPosition(lp);
  } else if (ref_valid_ && ref_parent_.get() == parent && ref != ref_) {
    // The parent's rectangle changed: follow the anchors.
    lp.x += ref.x - ref_.x;
    lp.y += ref.y - ref_.y;
    // If the reference goes from 100 to 150, a local x of 120 becomes 170 and the anchored x stays
    // 20.
    t->SetLocalPosition(lp);
  }
  // A new parent (or the first look) takes the local position as it stands.
  ref_ = ref;
  // References are in the parent's local space, so their difference means something only while the
  // parent is the same.
  ref_parent_ = parent;
  ref_valid_ = true;
}

Vec2 RectTransform::anchoredPosition() const {
  // Sync does nothing on a template, so the held value is the answer there.
  if (gameObject()->isTemplate() && has_pending_) return pending_anchored_;
  Sync();
  const Vec3 lp = transform()->localPosition();
  return Vec2(lp.x, lp.y) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(const Vec2& v) {
  if (gameObject()->isTemplate()) {
    pending_anchored_ = v;
    has_pending_ = true;
    return;
  }
  if (drivenByCanvas()) return;
  // Uses up a held file position first; left pending, it would overwrite this value at the next
  // Sync.
  Sync();
  const Vec2 ref = AnchorReference();
  Vec3 lp = transform()->localPosition();
  lp.x = ref.x + v.x;
  lp.y = ref.y + v.y;
  transform()->SetLocalPosition(lp);
  ref_ = ref;
}

void RectTransform::SetAnchorMin(const Vec2& v) {
  // Read while the local position and the reference still agree, then written back against the new
  // reference, so the anchored position survives the change.
  const Vec2 a = anchoredPosition();
  anchor_min_ = v;
  Changed();
  SetAnchoredPosition(a);
}

void RectTransform::SetAnchorMax(const Vec2& v) {
  const Vec2 a = anchoredPosition();
  anchor_max_ = v;
  Changed();
  SetAnchoredPosition(a);
}

void RectTransform::SetPivot(const Vec2& v) {
  const Vec2 a = anchoredPosition();
  // With a width of 100, going from pivot 0.5 to 0 changes the local x range from -50..50 to
  // 0..100.
  pivot_ = v;
  Changed();
  SetAnchoredPosition(a);
}

Vec2 RectTransform::offsetMin() const {
  return anchoredPosition() - size_delta_ * pivot_;
}

void RectTransform::SetOffsetMin(const Vec2& v) {
  const Vec2 offset = v - offsetMin();
  const Vec2 a = anchoredPosition();
  size_delta_ -= offset;
  Changed();
  // Keeps the opposite corner still. With width 100, pivot 0.5 and position 0, moving offsetMin.x
  // from -50 to -70 gives width 120 and position -10, so offsetMax.x is still 50.
  SetAnchoredPosition(a + offset * (Vec2(1.0f) - pivot_));
}

Vec2 RectTransform::offsetMax() const {
  return anchoredPosition() + size_delta_ * (Vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMax(const Vec2& v) {
  const Vec2 offset = v - offsetMax();
  const Vec2 a = anchoredPosition();
  size_delta_ += offset;
  Changed();
  // The pivot's share of the growth goes into the position, which leaves offsetMin where it was.
  SetAnchoredPosition(a + offset * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  // Solves rect()'s size formula for the delta: 300 wanted in a parent 800 wide with anchors 0 to
  // 0.5 gives 300 - 400 = -100.
  size_delta_[i] = size - ParentSize()[i] * (anchor_max_[i] - anchor_min_[i]);
  Changed();
}

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vec3(r.xMin(), r.yMin(), 0.0f), Vec3(r.xMin(), r.yMax(), 0.0f),
          Vec3(r.xMax(), r.yMax(), 0.0f), Vec3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  Sync();
  std::array<Vec3, 4> corners = GetLocalCorners();
  for (Vec3& c : corners)
    c = transform()->TransformPoint(c);
  return corners;
}

void RectTransform::DriveAsCanvas(const Vec2& size) {
  // Bumps only on a real difference, so a repeated call with the same size leaves cached
  // rectangles valid.
  if (anchor_min_ != Vec2(0.0f) || anchor_max_ != Vec2(0.0f) || pivot_ != Vec2(0.5f) ||
      size_delta_ != size || has_pending_ || ref_valid_) {
    Changed();  // a new screen size: everything below follows
  }
  anchor_min_ = Vec2(0.0f);
  anchor_max_ = Vec2(0.0f);
  pivot_ = Vec2(0.5f);
  size_delta_ = size;
  has_pending_ = false;
  // Should the canvas stop driving this rectangle, Sync then starts afresh instead of shifting
  // from an outdated reference.
  ref_valid_ = false;
}

// --- RectTransformUtility ---

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                              const Vec2& screenPoint,
                                                              const Camera* /*camera*/,
                                                              Vec3& worldPoint) {
  worldPoint = Vec3(0.0f);
  if (rect == nullptr) return false;
  rect->Sync();
  const Transform* t = rect->transform();
  // A ray from in front of the screen into it, met with the rectangle's plane.
  const Vec3 origin(screenPoint.x, screenPoint.y, -100.0f);
  const Vec3 dir = vec3::forward;
  const Vec3 normal = t->rotation() * vec3::back;
  const float denom = glm::dot(dir, normal);
  // The plane is seen edge-on, so the ray has no single meeting point with it.
  if (std::abs(denom) < 1e-6f) return false;
  // For an unrotated rectangle at z = 0 this is -100 / -1 = 100, which lands on z = 0.
  const float dist = glm::dot(t->position() - origin, normal) / denom;
  // Written as a negation so that a NaN distance fails too, along with planes at or behind the
  // ray's origin.
  if (!(dist > 0.0f)) return false;
  worldPoint = origin + dir * dist;
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              const Vec2& screenPoint,
                                                              const Camera* camera,
                                                              Vec2& localPoint) {
  localPoint = Vec2(0.0f);
  Vec3 world{0.0f};
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  const Vec3 local = rect->transform()->InverseTransformPoint(world);
  localPoint = Vec2(local.x, local.y);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect,
                                                        const Vec2& screenPoint,
                                                        const Camera* camera) {
  Vec2 local{0.0f};
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  // A null rect has already returned false above. The local point and rect() both have the pivot
  // as origin, so they compare directly.
  return rect->rect().Contains(local);
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Camera* /*camera*/, const Vec3& worldPoint) {
  return Vec2(worldPoint.x, worldPoint.y);
}

}  // namespace engine
