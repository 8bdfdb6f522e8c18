// RenderTarget: an off-screen picture (RGBA8 colour, optionally a depth buffer) the renderer draws
// into, or the window's own framebuffer (0). Resized on demand; needs a current context.
#pragma once

namespace engine {

enum class DepthFormat { None, Depth24, Float32 };

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // (Re)makes the buffers when the size or depth format changed. Throws std::runtime_error when
  // the driver refuses the combination.
  void Ensure(int width, int height, DepthFormat depth);
  // Becomes the window's framebuffer of that size (nothing to make or free; no colour texture).
  void UseWindow(int width, int height);
  void Bind() const;  // as the draw and read framebuffer, with a viewport over all of it

  unsigned framebuffer() const { return fbo_; }
  unsigned colorTexture() const { return color_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Free();

  unsigned fbo_ = 0;
  unsigned color_ = 0;
  unsigned depth_ = 0;
  int width_ = 0;
  int height_ = 0;
  DepthFormat format_ = DepthFormat::None;
};

}  // namespace engine
