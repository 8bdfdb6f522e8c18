// Canvas: the root of a UI hierarchy, drawn as a screen-space overlay. A root canvas covers the
// screen: its rectangle is the screen divided by the scale factor, its centre the screen's centre
// and its scale the scale factor, so world units under it are screen pixels.
//
// The scale factor follows the usual "scale with screen size" rule: the reference resolution
// (1920x1080) is fitted to the screen by width, by height, or by a blend of the two on a
// logarithmic scale (matchWidthOrHeight 0 = width, 1 = height).
//
// Canvases draw and take the pointer by sortingOrder (higher on top), then in the order they were
// enabled; inside a canvas, in hierarchy order (later drawn on top). A canvas under another one
// is part of its parent's drawing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/change_stamps.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace engine {

class Graphic;
class RectTransform;

class Canvas final : public Behaviour {
 public:
  static void Describe(FieldBuilder<Canvas>& f);  // fields as scene files name them
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  Counted<int> sortingOrder = 0;
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1920.0f, 1080.0f};
  float matchWidthOrHeight = 0.0f;
  float constantScaleFactor = 1.0f;  // used by ConstantPixelSize

  // The scale applied at the last placement (every frame, and when enabled).
  float scaleFactor() const { return scale_factor_; }
  // No enabled canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  RectTransform* rectTransform() const;
  // Active, enabled graphics of this canvas's hierarchy, bottom first. Gathered again only after
  // a change of the scene's structure (ChangeStamps).
  const std::vector<Graphic*>& GraphicsInDrawOrder() const;

  static float ScaleFactorFor(ScaleMode mode, const Vec2& screen, const Vec2& reference,
                              float match, float constant);
  // Root canvases that are active and enabled, bottom first.
  static std::vector<Canvas*> RootCanvasesInDrawOrder();
  // Places every root canvas on the screen and brings its elements up to date (anchors after a
  // resize, button colours after a canvas group change). Runs before pointer events and before
  // rendering each frame; call it after changing the screen size mid-frame. The walk through the
  // elements runs only when the scene's structure changed since the last one (ChangeStamps); the
  // controls it found are brought up to date every time.
  static void ForceUpdateCanvases();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Place();

  float scale_factor_ = 1.0f;
  mutable std::vector<Graphic*> graphics_;
  mutable std::uint64_t graphics_at_ = ~std::uint64_t{0};
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::Canvas::ScaleMode> {
  static constexpr std::array<std::pair<std::string_view, engine::Canvas::ScaleMode>, 2> values{
      {{"ConstantPixelSize", engine::Canvas::ScaleMode::ConstantPixelSize},
       {"ScaleWithScreenSize", engine::Canvas::ScaleMode::ScaleWithScreenSize}}};
};
