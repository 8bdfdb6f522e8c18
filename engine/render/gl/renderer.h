// Renderer: draws a runtime's scene through its main camera with OpenGL 3.3 core, then the image
// effects of RenderState, into an off-screen picture the window shows with Present().
//
// A frame: Render() (3-D scene, effects; leaves the picture bound so the UI can paint over it),
// then the UI painter, then ReadPixels() for a screenshot if wanted, then Present() and the
// window's buffer swap. Render() is Prepare(), which reads the scene and draws nothing, then
// Draw(): a window reads the next frame's scene while the frame before is still being drawn
// (a software rasteriser's threads, a GPU) and swaps the buffers only after that.
//
// Straight to the window: with RendererSettings::drawToWindow, a frame that needs nothing off
// screen (no image effect pass, the full render scale, a window with a depth buffer) is drawn
// into the window's framebuffer itself, which saves copying every pixel once a frame (on a
// software rasteriser a tenth of the frame); a scene drawn smaller is filtered up straight into
// it. Its picture is then the window's back buffer: ReadPixels() sees it only until the buffers
// swap.
//
// Shadows: the scene's main light (draw_list.h) casts a shadow through one shadow map
// (shadow_map.h), drawn before the scene pass when what it holds has changed.
//
// Depth: the camera's near plane goes down to 0.001 (the hand up close) with a far plane of
// 1000. Where the driver can (OpenGL 4.5 or ARB_clip_control) depth is reversed, 1 at the near
// plane and 0 at the far one, in a 32-bit float buffer: precision is then nearly even over the
// whole range, so walls 5 cm apart 50 m away still sort. Elsewhere a 24-bit buffer with the usual
// mapping (glm::perspectiveLH_NO) serves: the hand still draws, far surfaces may fight.
//
// Needs a current context for its whole life (the window's); no GL type appears here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Runtime;

struct RenderStats {
  int drawCalls = 0;  // every draw command of the frame, effects and particles included
  int batches = 0;    // instanced mesh draws
  int objects = 0;    // mesh renderers in the scene this frame
  int visible = 0;    // of those, drawn: the others are outside the view
  int particles = 0;
  int imageEffects = 0;   // effects whose material the frame went through
  int effectPasses = 0;   // full-screen passes drawn for them (an identity one is skipped)
  int shadowPasses = 0;   // 1 when the shadow map was drawn this frame (it is kept while still)
  int shadowTexels = 0;   // of the map, texels drawn: only where casters moved, when they were few
  bool toWindow = false;  // the picture is the window's framebuffer (drawn or scaled into it)
};

struct RendererSettings {
  bool reversedDepth = true;  // used when the driver supports it
  // The main light's shadow: the map's side in texels (0: no shadows) and whether a look-up
  // blends two taps (soft edges) or takes one.
  int shadowMapSize = 1024;
  bool softShadows = true;
  // Frames that can be are drawn straight into the window (see above). Off, every frame is drawn
  // off screen and stays readable after the swap (screenshots, tests).
  bool drawToWindow = false;
};

class Renderer {
 public:
  // Throws std::runtime_error when the context is older than OpenGL 3.3 or a program fails.
  explicit Renderer(RendererSettings settings = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The frame of `rt` into a width x height picture (pixels): Prepare() then Draw().
  void Render(Runtime& rt, int width, int height);
  // Reads the frame of `rt` (what to draw, the picture's size); draws nothing, so it can run
  // while the frame before is still being drawn. What it read holds the scene's meshes,
  // textures and materials: Draw() must follow before anything can destroy them.
  void Prepare(Runtime& rt, int width, int height);
  // Draws what the last Prepare() read, once; without one since the last Draw(), nothing.
  void Draw();
  // Makes the picture the framebuffer drawn into again (the UI paints over it).
  void BindPicture();
  // Copies the picture to the window's framebuffer (0) at the same size.
  void Present();
  // The picture as it stands (after the UI if it painted): RGBA8, rows from the top, opaque.
  std::vector<std::uint8_t> ReadPixels() const;
  int width() const;
  int height() const;

  // A full-screen program for image effects whose materials name `shader`. The fragment source
  // (GLSL 3.30) reads the picture from `uniform sampler2D _MainTex` at gl_FragCoord, and any float,
  // vec4 and "_Color" uniforms the material sets. Replaces a program of the same name.
  void AddImageEffectShader(const std::string& shader, const char* fragmentSource);

  const RenderStats& stats() const;
  bool reversedDepth() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
