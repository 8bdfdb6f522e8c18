#include "engine/render/graphics_quality.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "engine/render/gl/draw_list.h"
#include "engine/storage/player_prefs.h"

namespace engine {
namespace {

struct LevelFacts {
  const char* name;
  float renderScale;
  int maxPointLights;
};

// By level, low first.
constexpr std::array<LevelFacts, 3> kLevels{{
    {"low", 0.5f, 2},
    {"medium", 0.75f, 4},
    {"high", 1.0f, DrawList::kMaxPointLights},
}};

const LevelFacts& Facts(GraphicsQuality level) {
  const auto i = static_cast<std::size_t>(level);
  return i < kLevels.size() ? kLevels[i] : kLevels.back();
}

}  // namespace

GraphicsQuality QualitySettings::Level() {
  const int saved = PlayerPrefs::GetInt(kSaveKey, static_cast<int>(kDefault));
  if (saved < 0 || saved >= static_cast<int>(kLevels.size())) return kDefault;
  return static_cast<GraphicsQuality>(saved);
}

void QualitySettings::SetLevel(GraphicsQuality level) {
  PlayerPrefs::SetInt(kSaveKey, static_cast<int>(level));
}

float QualitySettings::RenderScale(GraphicsQuality level) {
  return Facts(level).renderScale;
}

int QualitySettings::MaxPointLights(GraphicsQuality level) {
  return Facts(level).maxPointLights;
}

std::optional<GraphicsQuality> QualitySettings::Parse(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::size_t i = 0; i < kLevels.size(); ++i) {
    if (lower == kLevels[i].name) return static_cast<GraphicsQuality>(i);
  }
  return std::nullopt;
}

const char* QualitySettings::Name(GraphicsQuality level) {
  return Facts(level).name;
}

}  // namespace engine
