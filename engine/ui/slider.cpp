/*
 * Keeps a value within a range and converts between it, a 0..1 share and a place on screen. A
 * press or drag becomes a share in SetFromPointer and passes through SetNormalizedValue to Set,
 * which clamps, stores, redraws and then notifies. UpdateVisuals goes the other way, turning the
 * share into anchors or a fill amount.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {
namespace {

float Clamp01(float v) {
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

void Slider::OnEnable() {
  Selectable::OnEnable();
  Set(value_, false);  // a value from the file may lie outside the range
  // Set returns early when the loaded value needs no correction, so the first drawing has to be
  // asked for here.
  UpdateVisuals();
}

float Slider::ClampValue(float v) const {
  // Not std::clamp on (min, max): a range authored upside down would be undefined. There the
  // minimum wins.
  const float hi = std::max(min_, max_);
  // NaN fails every comparison and would pass through the clamp, so it is replaced by the minimum.
  if (std::isnan(v)) v = min_;
  v = std::clamp(v, min_, hi);
  if (whole_) v = std::nearbyint(v);  // halves round to even
  return v;
}

void Slider::Set(float v, bool notify) {
  const float clamped = ClampValue(v);
  // Drag events that leave the value as it was stop here and notify nobody. Otherwise the value
  // and visuals are updated first, so a listener sees the new state.
  if (clamped == value_) return;
  value_ = clamped;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(clamped);
}

void Slider::SetMinValue(float v) {
  if (v == min_) return;
  min_ = v;
  Set(value_, true);
  // Needed even if Set changed nothing: with value 0.2, moving the minimum from 0 to -1 keeps the
  // value but shifts its share from 0.2 to 0.6.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (v == max_) return;
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
  if (whole == whole_) return;
  whole_ = whole;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  const float range = max_ - min_;
  // The tolerance grows with the bounds, so near 1000 a range of up to about 0.001 counts as
  // empty. This also keeps the division below away from zero.
  if (std::abs(range) <= 1e-6f * std::max({1.0f, std::abs(min_), std::abs(max_)})) return 0.0f;
  return Clamp01((value() - min_) / range);
}

void Slider::SetNormalizedValue(float v) {
  const float t = Clamp01(v);
  SetValue(min_ + (max_ - min_) * t);
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int a = axis();
  if (RectTransform* fill = fillRect.get()) {
    Vec2 amin(0.0f), amax(1.0f);
    Image* img = fill->gameObject()->GetComponent<Image>();
    // A filled image shows the share itself and keeps its full-size anchors. Other fills are
    // stretched by one anchor: at 0.3 reversed, they span 0.7 to 1.
    if (img != nullptr && img->type == Image::Type::Filled) {
      img->SetFillAmount(n);
    } else if (reversed()) {
      amin[a] = 1.0f - n;
    } else {
      amax[a] = n;
    }
    fill->SetAnchorMin(amin);
    fill->SetAnchorMax(amax);
  }
  if (RectTransform* handle = handleRect.get()) {
    Vec2 amin(0.0f), amax(1.0f);
    // Equal anchors pin the handle to one point on the axis, while the other axis stays stretched.
    amin[a] = amax[a] = reversed() ? 1.0f - n : n;
    handle->SetAnchorMin(amin);
    handle->SetAnchorMax(amax);
  }
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
  return isActiveAndEnabled() && IsInteractable() &&
         eventData.button == PointerEventData::InputButton::Left;
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
  // The value runs along the rectangle the handle (or else the fill) moves in.
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.get()) area = h->parentRect();
  if (area == nullptr) {
    if (RectTransform* f = fillRect.get()) area = f->parentRect();
  }
  if (area == nullptr) area = RectTransform::Ensure(gameObject());
  Vec2 local{0.0f};
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, eventData.position, nullptr,
                                                                local)) {
    return;
  }
  const Rect r = area->rect();
  const int a = axis();
  const float size = r.size()[a];
  // Written as a negated test so that NaN is turned away along with zero and negative sizes.
  if (!(size > 0.0f)) return;
  // With an area starting at -50 and 200 long, a local position of 0 gives 0.25, or 0.75 when
  // reversed.
  const float t = Clamp01((local[a] - r.min()[a]) / size);
  SetNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  // Checked before the base call, so a refused press neither selects the slider nor shows it as
  // pressed.
  if (!MayDrag(eventData)) return;
  Selectable::OnPointerDown(eventData);
  SetFromPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (MayDrag(eventData)) SetFromPointer(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
  eventData.useDragThreshold = false;
}

}  // namespace engine
