// The GL 3.3 core renderer of the UI painter's draw lists (through libepoxy). It knows nothing
// of the painter's library: a frame is plain vertex and index arrays with commands, and the
// textures they name as RGBA8 pixels. GL textures are kept between frames by the texture's
// identity and uploaded again when its version changes; one unused for a while is deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::ui_gl {

// Vertex layout: position (2 floats, pixels from the top-left), uv (2 floats), colour (RGBA8).
inline constexpr std::size_t kVertexStride = 20;
inline constexpr std::size_t kUvOffset = 8;
inline constexpr std::size_t kColorOffset = 16;

struct DrawCommand {
  float clipMinX = 0.0f, clipMinY = 0.0f, clipMaxX = 0.0f, clipMaxY = 0.0f;  // pixels, top-left
  int texture = 0;  // index into Frame::textures
  unsigned indexOffset = 0;
  unsigned indexCount = 0;
  unsigned vertexOffset = 0;  // added to every index of the command
};

struct DrawList {
  const void* vertices = nullptr;
  int vertexCount = 0;
  const std::uint16_t* indices = nullptr;
  int indexCount = 0;
  std::vector<DrawCommand> commands;
};

struct TextureImage {
  std::uint64_t identity = 0;
  std::uint64_t version = 0;
  int width = 0;
  int height = 0;
  const std::uint8_t* rgba = nullptr;  // rows from the top; none: its commands are skipped
};

struct Frame {
  float width = 0.0f;  // the screen the vertices are in
  float height = 0.0f;
  std::vector<DrawList> lists;
  std::vector<TextureImage> textures;
  // Plain fills sample one white texel of a texture (the font atlas's): triangles whose three
  // uvs are that texel's are drawn by a program without the texture, which a software rasteriser
  // shades for half the work (the guide's dimming mask covers two thirds of the screen). -1: none.
  int solidTexture = -1;
  float solidU = 0.0f, solidV = 0.0f;
};

class Gl3Renderer {
 public:
  Gl3Renderer();
  ~Gl3Renderer();  // needs the GL context it drew with, if it drew
  Gl3Renderer(const Gl3Renderer&) = delete;
  Gl3Renderer& operator=(const Gl3Renderer&) = delete;

  // Draws in the current context with alpha blending and scissors; restores the state it changes.
  void Render(const Frame& frame, int framebufferWidth, int framebufferHeight);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::ui_gl
