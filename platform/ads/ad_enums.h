// The ad layer's two enumerations: the market a build is made for (gnhw) and the store channel
// the host reports to (Channel). Their numbers are what the host expects and what scene files
// store, so they never change.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/type_registry.h"

// Market of the build. Anything but EN makes the build domestic (Chinese texts, host pacing).
enum class gnhw : std::int32_t { EN = 0, CN = 1, APP = 2 };

// Store channel handed to the host's "initSDK".
enum class Channel : std::int32_t { OPPO = 0, HUAWEI = 1, VIVO = 2 };

template <>
struct engine::EnumNames<gnhw> {
  static constexpr std::array<std::pair<std::string_view, gnhw>, 3> values{
      {{"EN", gnhw::EN}, {"CN", gnhw::CN}, {"APP", gnhw::APP}}};
};

template <>
struct engine::EnumNames<Channel> {
  static constexpr std::array<std::pair<std::string_view, Channel>, 3> values{
      {{"OPPO", Channel::OPPO}, {"HUAWEI", Channel::HUAWEI}, {"VIVO", Channel::VIVO}}};
};
