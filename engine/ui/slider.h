// Slider: a value between minValue and maxValue, shown by a fill and a handle and set by
// pressing or dragging along it. The value is always clamped to the range (and rounded to a
// whole number with wholeNumbers); onValueChanged fires whenever it changes.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Slider final : public Selectable,
                     public IDragHandler,
                     public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // placed at the value
  Direction direction = Direction::LeftToRight;
  UiEvent<float> onValueChanged;

  float minValue() const { return min_; }
  void SetMinValue(float v);
  float maxValue() const { return max_; }
  void SetMaxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool whole);
  float value() const { return ClampValue(value_); }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The value as a share of the range, 0..1 (0 for an empty range).
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;

  template <class F>
  static void DescribeFields(F& f) {
    f("fillRect", &Slider::fillRect);
    f("handleRect", &Slider::handleRect);
    f("direction", &Slider::direction);
    f("minValue", &Slider::min_);
    f("maxValue", &Slider::max_);
    f("wholeNumbers", &Slider::whole_);
    f("value", &Slider::value_);
  }

 protected:
  void OnEnable() override;

 private:
  float ClampValue(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(const PointerEventData& eventData);
  bool MayDrag(const PointerEventData& eventData) const;
  bool reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  }
  int axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  }

  float min_ = 0.0f;
  float max_ = 1.0f;
  bool whole_ = false;
  float value_ = 0.0f;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::Slider::Direction> {
  using D = engine::Slider::Direction;
  static constexpr std::array<std::pair<std::string_view, D>, 4> values{
      {{"LeftToRight", D::LeftToRight},
       {"RightToLeft", D::RightToLeft},
       {"BottomToTop", D::BottomToTop},
       {"TopToBottom", D::TopToBottom}}};
};
