// GraphicsQuality: the player's choice between the full picture and cheaper ones for weak GPUs
// (a phone's, a software rasteriser). Kept in the save under "GraphicsQuality" (0 low, 1 medium,
// 2 high); the renderer reads it every frame, so a change shows in the next frame. A settings
// panel sets it with SetLevel; `burrow --quality` sets it from the command line.
//
//   High:   the scene at the window's full size, every point light in reach.
//   Medium: the scene at 3/4 of the size (filtered up), at most 4 point lights per draw.
//   Low:    the scene at half the size, at most 2 point lights per draw.
// The interface is always painted at full size.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class GraphicsQuality { Low = 0, Medium = 1, High = 2 };

class QualitySettings {
 public:
  static constexpr const char* kSaveKey = "GraphicsQuality";
  static constexpr GraphicsQuality kDefault = GraphicsQuality::High;

  // The saved level; the default when none is saved or the saved number is not a level.
  static GraphicsQuality Level();
  // Saves `level` at once.
  static void SetLevel(GraphicsQuality level);

  // The scene's size as a share of the window's, and the point lights one draw may use.
  static float RenderScale(GraphicsQuality level);
  static int MaxPointLights(GraphicsQuality level);

  // "low", "medium", "high" (any case).
  static std::optional<GraphicsQuality> Parse(std::string_view name);
  static const char* Name(GraphicsQuality level);
};

}  // namespace engine
