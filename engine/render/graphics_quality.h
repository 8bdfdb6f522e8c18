// GraphicsQuality: the player's choice between the full picture and cheaper ones for weak GPUs
// (a phone's, a software rasteriser). Kept in the save under "GraphicsQuality" (0 low, 1 medium,
// 2 high); the renderer reads it every frame, so a change shows in the next frame. A settings
// panel sets it with SetLevel; `burrow --quality` sets it from the command line.
//
//   High:   the scene at the window's full size, every point light in reach, the lamp's shadow
//           from a 1024 map with soft edges.
//   Medium: the scene at 3/4 of the size (filtered up), at most 4 point lights per draw, the
//           shadow from a 512 map, one look-up a pixel.
//   Low:    the scene at half the size, at most 2 point lights per draw, no shadow, textures
//           one mip level coarser.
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

  // The saved level; the machine's default when none is saved or the saved number is not a
  // level.
  static GraphicsQuality Level();
  // Saves `level` at once.
  static void SetLevel(GraphicsQuality level);
  // The level a player who never chose one gets on this machine (kDefault unless set; the window
  // sets medium on a software rasteriser, which holds 120 frames a second there). Not saved.
  static void SetMachineDefault(GraphicsQuality level);
  static GraphicsQuality MachineDefault();
  // Whether the GL_RENDERER string names a software rasteriser (llvmpipe, softpipe, SwiftShader,
  // Windows' generic GDI one).
  static bool IsSoftwareRenderer(std::string_view glRenderer);

  // The scene's size as a share of the window's, and the point lights one draw may use.
  static float RenderScale(GraphicsQuality level);
  static int MaxPointLights(GraphicsQuality level);
  // The main light's shadow map side (0: no shadow), its soft form, and the texture detail (a
  // mip bias: 0 full, 1 a level coarser).
  static int ShadowMapSize(GraphicsQuality level);
  static bool SoftShadows(GraphicsQuality level);
  static float TextureBias(GraphicsQuality level);

  // "low", "medium", "high" (any case).
  static std::optional<GraphicsQuality> Parse(std::string_view name);
  static const char* Name(GraphicsQuality level);
};

}  // namespace engine
