// Image: a graphic that shows a sprite (a plain rectangle of its colour without one), whole or
// filled to a share (progress bars, radial timers).
#pragma once

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "engine/assets/texture.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image final : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  Ref<Sprite> sprite;
  Ref<Sprite> overrideSprite;  // shown instead of `sprite` while set (a button's sprite swap)
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;  // which edge or corner the fill starts from
  bool fillClockwise = true;
  bool preserveAspect = false;

  Sprite* activeSprite() const { return overrideSprite ? overrideSprite.get() : sprite.get(); }
  // Share shown by a filled image, 0..1.
  float fillAmount() const { return std::clamp(fill_amount_, 0.0f, 1.0f); }
  void SetFillAmount(float amount);
  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();

  template <class F>
  static void DescribeFields(F& f) {
    f("sprite", &Image::sprite);
    f("type", &Image::type);
    f("fillMethod", &Image::fillMethod);
    f("fillAmount", &Image::fill_amount_);
    f("fillOrigin", &Image::fillOrigin);
    f("fillClockwise", &Image::fillClockwise);
    f("preserveAspect", &Image::preserveAspect);
  }

 private:
  float fill_amount_ = 1.0f;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::Image::Type> {
  static constexpr std::array<std::pair<std::string_view, engine::Image::Type>, 2> values{
      {{"Simple", engine::Image::Type::Simple}, {"Filled", engine::Image::Type::Filled}}};
};

template <>
struct engine::EnumNames<engine::Image::FillMethod> {
  using M = engine::Image::FillMethod;
  static constexpr std::array<std::pair<std::string_view, M>, 5> values{
      {{"Horizontal", M::Horizontal},
       {"Vertical", M::Vertical},
       {"Radial90", M::Radial90},
       {"Radial180", M::Radial180},
       {"Radial360", M::Radial360}}};
};
