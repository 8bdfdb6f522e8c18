// FinishType: how a level ended; the finish panel picks its sound by it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/type_registry.h"

enum class FinishType : std::int32_t {
  成功 = 0,    // success: the player got out
  失败 = 1,    // failure: caught by the guard
  没位置 = 2,  // no room left in the bag
  时间到 = 3,  // the countdown ran out
  None = 4,
};

// Content files name the outcomes as the game does.
template <>
struct engine::EnumNames<FinishType> {
  static constexpr std::array<std::pair<std::string_view, FinishType>, 5> values{{
      {"成功", FinishType::成功},
      {"失败", FinishType::失败},
      {"没位置", FinishType::没位置},
      {"时间到", FinishType::时间到},
      {"None", FinishType::None},
  }};
};
