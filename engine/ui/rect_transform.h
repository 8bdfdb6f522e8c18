// RectTransform: the rectangle of a UI element, a component next to the object's Transform.
//
// The Transform's local position stays the truth for where the element's pivot sits, so tweens
// and motion helpers that move transforms move UI elements too. The anchored position is read
// and written through it: the pivot sits at the anchor reference point (the anchors' rectangle
// in the parent, interpolated by the pivot) plus the anchored position. When the parent's
// rectangle changes size (a window resize, a parent resized from code), the element moves with
// its anchors, keeping its anchored position, as UI authors expect.
//
// An anchored position written in a scene or template file is applied when the object joins a
// scene (its parent is known then); until then it is held, and copies of a template carry it.
//
// Sections: RectTransform, RectTransformUtility (screen points and rectangles).
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect.h"

namespace engine {

class Camera;
class RectTransform;

// The "anchoredPosition" field of the files; reads and writes go through the owner.
struct AnchoredPositionField {
  RectTransform* owner = nullptr;
};

template <>
struct FieldCodec<AnchoredPositionField> {
  static void Load(AnchoredPositionField& v, const Json& j, LoadContext& ctx);
  static Json Save(const AnchoredPositionField& v);
  static void Copy(const AnchoredPositionField& src, AnchoredPositionField& dst, const CloneMap&);
};

// --- RectTransform ---

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform();

  // The object's RectTransform, added when it has none yet.
  static RectTransform* Ensure(GameObject* go);

  Vec2 anchorMin() const { return anchor_min_; }
  void SetAnchorMin(const Vec2& v);
  Vec2 anchorMax() const { return anchor_max_; }
  void SetAnchorMax(const Vec2& v);
  Vec2 pivot() const { return pivot_; }
  void SetPivot(const Vec2& v);
  Vec2 sizeDelta() const { return size_delta_; }
  void SetSizeDelta(const Vec2& v);
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(const Vec2& v);
  // Lower-left and upper-right corners relative to the anchors.
  Vec2 offsetMin() const;
  void SetOffsetMin(const Vec2& v);
  Vec2 offsetMax() const;
  void SetOffsetMax(const Vec2& v);
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rectangle in the element's own local space (the pivot at the origin).
  Rect rect() const;
  // Corners in order bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> GetLocalCorners() const;
  std::array<Vec3, 4> GetWorldCorners() const;

  // The RectTransform of the parent object, if it has one.
  RectTransform* parentRect() const;
  // A root canvas places and sizes its own rectangle to cover the screen.
  bool drivenByCanvas() const;

  template <class F>
  static void DescribeFields(F& f) {
    f("anchorMin", &RectTransform::anchor_min_);
    f("anchorMax", &RectTransform::anchor_max_);
    f("pivot", &RectTransform::pivot_);
    f("sizeDelta", &RectTransform::size_delta_);
    f("anchoredPosition", &RectTransform::anchored_field_);
  }

  // Brings the local position up to date: applies a held anchored position and follows a
  // change of the parent's rectangle. Accessors call it; the canvas pass calls it in frames where
  // the scene's structure changed (ChangeStamps::structure(): rectangles can change only then).
  void Sync() const;

 protected:
  void Awake() override;

 private:
  friend class Canvas;
  friend struct FieldCodec<AnchoredPositionField>;

  Vec2 ParentSize() const;
  // Where the pivot sits, in the parent's local space, for an anchored position of zero.
  Vec2 AnchorReference() const;
  void DriveAsCanvas(const Vec2& size);
  // After a change of this rectangle's own settings.
  void Changed();

  Vec2 anchor_min_{0.5f, 0.5f};
  Vec2 anchor_max_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 size_delta_{100.0f, 100.0f};
  AnchoredPositionField anchored_field_;

  // An anchored position from a file, not yet applied to the transform.
  mutable Vec2 pending_anchored_{0.0f};
  mutable bool has_pending_ = false;
  // The anchor reference the local position was last brought up to date with.
  mutable Vec2 ref_{0.0f};
  mutable Ref<Transform> ref_parent_;
  mutable bool ref_valid_ = false;
  // The rectangle and the last Sync, as of a structure stamp: both depend only on what the stamp
  // counts (settings, the parents' rectangles, the hierarchy, the canvases), so while it stands
  // the rectangle is read from here and Sync has nothing to do.
  mutable Rect rect_{};
  mutable std::uint64_t rect_at_ = ~std::uint64_t{0};
  mutable std::uint64_t synced_at_ = ~std::uint64_t{0};
};

// --- RectTransformUtility ---

// Every canvas is a screen-space overlay, where world units are screen pixels; the camera
// arguments exist for the game's calls ("as seen by the main camera") and are not needed.
struct RectTransformUtility {
  // The point on the rectangle's plane under a screen point (a ray along +Z from the screen).
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vec2& screenPoint,
                                                 const Camera* camera, Vec3& worldPoint);
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vec2& screenPoint,
                                                 const Camera* camera, Vec2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vec2& screenPoint,
                                           const Camera* camera = nullptr);
  static Vec2 WorldToScreenPoint(const Camera* camera, const Vec3& worldPoint);
};

}  // namespace engine
