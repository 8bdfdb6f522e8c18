// Easing curves of the tweens: the common Penner set. A tween that sets no curve uses
// kDefaultEase (an ease-out quadratic: fast at first, slowing to rest).
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t (clamped to 0..1). Every curve gives 0 at 0 and 1 at 1;
// the Back curves overshoot in between.
float EaseValue(Ease ease, float t);

// Names for content files ("OutQuad"); declared like the type registry's own.
template <class E>
struct EnumNames;

template <>
struct EnumNames<Ease> {
  static constexpr std::array<std::pair<std::string_view, Ease>, 28> values{{
      {"Linear", Ease::Linear},         {"InSine", Ease::InSine},
      {"OutSine", Ease::OutSine},       {"InOutSine", Ease::InOutSine},
      {"InQuad", Ease::InQuad},         {"OutQuad", Ease::OutQuad},
      {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},
      {"OutCubic", Ease::OutCubic},     {"InOutCubic", Ease::InOutCubic},
      {"InQuart", Ease::InQuart},       {"OutQuart", Ease::OutQuart},
      {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},
      {"OutQuint", Ease::OutQuint},     {"InOutQuint", Ease::InOutQuint},
      {"InExpo", Ease::InExpo},         {"OutExpo", Ease::OutExpo},
      {"InOutExpo", Ease::InOutExpo},   {"InCirc", Ease::InCirc},
      {"OutCirc", Ease::OutCirc},       {"InOutCirc", Ease::InOutCirc},
      {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
      {"InOutBack", Ease::InOutBack},   {"InBounce", Ease::InBounce},
      {"OutBounce", Ease::OutBounce},   {"InOutBounce", Ease::InOutBounce},
  }};
};

}  // namespace engine
