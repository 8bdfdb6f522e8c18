/*
 * Maps each quality level to the figures the renderer draws with, all taken from one constant
 * table indexed by the level's number. Level reads the stored choice on each call and falls back
 * to a process-wide machine default, which SetMachineDefault replaces without saving. Parse and
 * Name use the same table, so its rows must stay in the order of the enum's numbers.
 */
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
  int shadowMapSize;  // 0: no shadows
  bool softShadows;
  float textureBias;  // mip levels coarser than the screen asks for
};

// By level, low first.
constexpr std::array<LevelFacts, 3> kLevels{{
    {"low", 0.5f, 2, 0, false, 1.0f},
    {"medium", 0.75f, 4, 512, false, 0.0f},
    {"high", 1.0f, DrawList::kMaxPointLights, 1024, true, 0.0f},
}};

// A level outside the table gets the last row, high. A negative number becomes a huge size_t in
// the cast, so the one comparison catches it too.
const LevelFacts& Facts(GraphicsQuality level) {
  const auto i = static_cast<std::size_t>(level);
  return i < kLevels.size() ? kLevels[i] : kLevels.back();
}

GraphicsQuality g_machine_default = QualitySettings::kDefault;

}  // namespace

GraphicsQuality QualitySettings::Level() {
  const int saved = PlayerPrefs::GetInt(kSaveKey, static_cast<int>(g_machine_default));
  // Checked before the cast: a saved 1 gives medium, while 3 or -1 gives the machine default.
  if (saved < 0 || saved >= static_cast<int>(kLevels.size())) return g_machine_default;
  return static_cast<GraphicsQuality>(saved);
}

void QualitySettings::SetMachineDefault(GraphicsQuality level) {
  g_machine_default = level;
}

GraphicsQuality QualitySettings::MachineDefault() {
  return g_machine_default;
}

bool QualitySettings::IsSoftwareRenderer(std::string_view glRenderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "SwiftShader", "GDI Generic"}) {
    // A substring match, since drivers add details such as versions after the name; case matters.
    if (glRenderer.find(name) != std::string_view::npos) return true;
  }
  return false;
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

int QualitySettings::ShadowMapSize(GraphicsQuality level) {
  return Facts(level).shadowMapSize;
}

bool QualitySettings::SoftShadows(GraphicsQuality level) {
  return Facts(level).softShadows;
}

float QualitySettings::TextureBias(GraphicsQuality level) {
  return Facts(level).textureBias;
}

std::optional<GraphicsQuality> QualitySettings::Parse(std::string_view name) {
  std::string lower(name);
  // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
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
