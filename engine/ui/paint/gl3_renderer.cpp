/*
 * Draws a frame of UI draw lists with OpenGL, on desktop or ES. Render builds the GL objects on
 * first use, saves the caller's state, brings the cached textures up to date, then streams each
 * non-empty list into one shared pair of buffers and issues its commands in order under their clip
 * rectangles. Commands on the solid texture are split so that plain fills run through a shader
 * without a texture lookup. At the end, long unused textures are deleted and the saved state is
 * put back.
 */
#include "engine/ui/paint/gl3_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/gl/gl_program.h"

namespace engine::ui_gl {
namespace {

// The attribute locations 0, 1 and 2 must match the pointers that Render sets.
constexpr const char* kVertexShader = R"(
layout (location = 0) in vec2 Position;
layout (location = 1) in vec2 UV;
layout (location = 2) in vec4 Color;
uniform mat4 ProjMtx;
out vec2 Frag_UV;
out vec4 Frag_Color;
void main() {
  Frag_UV = UV;
  Frag_Color = Color;
  gl_Position = ProjMtx * vec4(Position.xy, 0, 1);
}
)";

// The texel is multiplied by the vertex colour, so a white texel gives the vertex colour
// unchanged.
constexpr const char* kFragmentShader = R"(
in vec2 Frag_UV;
in vec4 Frag_Color;
uniform sampler2D Texture;
layout (location = 0) out vec4 Out_Color;
void main() {
  Out_Color = Frag_Color * texture(Texture, Frag_UV.st);
}
)";

// Plain fills: the colour alone (their texel is white).
constexpr const char* kSolidFragmentShader = R"(
in vec2 Frag_UV;
in vec4 Frag_Color;
layout (location = 0) out vec4 Out_Color;
void main() {
  Out_Color = Frag_Color;
}
)";

// A texture unused for this many frames is deleted.
constexpr int kEvictAfterFrames = 120;

// The state the renderer changes, put back afterwards.
struct SavedState {
  GLint program = 0, texture = 0, activeTexture = 0, arrayBuffer = 0, vertexArray = 0;
  GLint viewport[4] = {}, scissor[4] = {};
  GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
  GLint blendEqRgb = 0, blendEqAlpha = 0;
  GLint polygonMode[2] = {};
  GLboolean blend = GL_FALSE, cull = GL_FALSE, depth = GL_FALSE, stencil = GL_FALSE;
  GLboolean scissorTest = GL_FALSE, depthMask = GL_TRUE;

  void Save() {
    // The caller's active unit is read before unit 0 is selected; the texture binding read below
    // is then that of unit 0, the one the renderer uses.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    // The element buffer binding is part of the vertex array's state, so it comes back with the
    // vertex array and is not saved by itself.
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    if (epoxy_is_desktop_gl()) glGetIntegerv(GL_POLYGON_MODE, polygonMode);  // not on ES
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    blend = glIsEnabled(GL_BLEND);
    cull = glIsEnabled(GL_CULL_FACE);
    depth = glIsEnabled(GL_DEPTH_TEST);
    stencil = glIsEnabled(GL_STENCIL_TEST);
    scissorTest = glIsEnabled(GL_SCISSOR_TEST);
  }

  void Restore() const {
    auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    glUseProgram(static_cast<GLuint>(program));
    // Has to come before the active unit is restored, since the saved binding belongs to unit 0.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    glBlendEquationSeparate(static_cast<GLenum>(blendEqRgb), static_cast<GLenum>(blendEqAlpha));
    glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                        static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
    set(GL_BLEND, blend);
    set(GL_CULL_FACE, cull);
    set(GL_DEPTH_TEST, depth);
    set(GL_STENCIL_TEST, stencil);
    set(GL_SCISSOR_TEST, scissorTest);
    glDepthMask(depthMask);
    // Core profiles accept only GL_FRONT_AND_BACK here, so the first saved mode serves for both
    // faces.
    if (epoxy_is_desktop_gl())
      glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
  }
};

}  // namespace

// The GL objects and the texture cache, which live from frame to frame. Textures are keyed by the
// image's identity, and frame, raised by each Render that gets past Init, is the clock by which
// they age.
struct Gl3Renderer::Impl {
  struct CachedTexture {
    GLuint name = 0;
    std::uint64_t version = 0;
    int width = 0;
    int height = 0;
    int lastUsed = 0;
  };

  bool tried = false;
  bool ready = false;
  std::unique_ptr<GlProgram> program;
  std::unique_ptr<GlProgram> solid;  // none when the driver refused it: fills go textured
  GLint projLocation = -1;
  GLint textureLocation = -1;
  GLint solidProjLocation = -1;
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ebo = 0;
  int frame = 0;
  std::unordered_map<std::uint64_t, CachedTexture> textures;

  // Does its work once: tried makes later calls return the first outcome, so a failed build is
  // logged once and not repeated each frame. Only the textured program is required; if the fill
  // program can't be built, solid stays null and Render draws everything with the textured one.
  bool Init() {
    if (tried) return ready;
    tried = true;
    try {
      program = std::make_unique<GlProgram>("UI", kVertexShader, kFragmentShader);
    } catch (const std::runtime_error& e) {
      Log::Error(std::string("UI renderer: ") + e.what() + "; no UI is drawn");
      return false;
    }
    projLocation = program->Uniform("ProjMtx");
    textureLocation = program->Uniform("Texture");
    try {
      solid = std::make_unique<GlProgram>("UI fill", kVertexShader, kSolidFragmentShader);
      solidProjLocation = solid->Uniform("ProjMtx");
    } catch (const std::runtime_error& e) {
      Log::Warning(std::string("UI renderer: ") + e.what() + "; fills are drawn textured");
    }
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    ready = true;
    return true;
  }

  // The GL texture for an image, uploaded when new or changed; 0 when it has no pixels.
  GLuint TextureFor(const TextureImage& img) {
    const std::size_t bytes =
        static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4;
    // Such an image gets no cache entry, and Render skips the commands that use it.
    if (img.rgba == nullptr || img.width <= 0 || img.height <= 0 || bytes == 0) return 0;
    CachedTexture& t = textures[img.identity];
    t.lastUsed = frame;
    // The pixels themselves are not compared: an image changed in place at the same size is
    // uploaded again only if its version differs.
    if (t.name != 0 && t.version == img.version && t.width == img.width && t.height == img.height) {
      return t.name;
    }
    // A changed image keeps its GL name; glTexImage2D below replaces the storage, also when the
    // size is new.
    if (t.name == 0) glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    // Only level 0 is uploaded. GL's default minifying filter expects mipmaps, and with it the
    // texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // RGBA rows are a multiple of 4 bytes long, so this alignment adds no padding, and a row
    // length of 0 means rows as wide as the image. Both are set because they are global state that
    // other code may have changed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.rgba);
    t.version = img.version;
    t.width = img.width;
    t.height = img.height;
    return t.name;
  }

  void Evict() {
    for (auto it = textures.begin(); it != textures.end();) {
      // A texture last used in frame 10 is kept in frame 130 (a gap of 120) and deleted in frame
      // 131.
      if (frame - it->second.lastUsed > kEvictAfterFrames) {
        glDeleteTextures(1, &it->second.name);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  void Destroy() {
    for (auto& [id, t] : textures)
      glDeleteTextures(1, &t.name);
    textures.clear();
    program.reset();
    if (vao != 0) glDeleteVertexArrays(1, &vao);
    if (vbo != 0) glDeleteBuffers(1, &vbo);
    if (ebo != 0) glDeleteBuffers(1, &ebo);
  }
};

// Makes no GL call, so a renderer can be constructed before there is a context; the first Render
// needs one.
Gl3Renderer::Gl3Renderer() : impl_(std::make_unique<Impl>()) {}

// The deletions are GL calls, so the context must still be current here. Without a successful Init
// there are no buffers or textures to delete.
Gl3Renderer::~Gl3Renderer() {
  if (impl_->ready) impl_->Destroy();
}

void Gl3Renderer::Render(const Frame& frame, int framebufferWidth, int framebufferHeight) {
  // Rejecting empty sizes also keeps the divisions by the frame's width and height below from
  // dividing by zero.
  if (framebufferWidth <= 0 || framebufferHeight <= 0 || frame.width <= 0.0f ||
      frame.height <= 0.0f) {
    return;
  }
  Impl& im = *impl_;
  if (!im.Init()) return;
  ++im.frame;

  SavedState saved;
  saved.Save();

  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Colours are expected without premultiplied alpha. The alpha channel has factors of its own so
  // that coverage adds up in the target: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The projection flips y and with it the winding, so culling could remove triangles that should
  // show.
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  if (epoxy_is_desktop_gl()) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glViewport(0, 0, framebufferWidth, framebufferHeight);

  // Pixels from the top-left onto clip space.
  const float w = frame.width;
  // The matrix is stored by columns. With a width of 800, x = 0 maps to -1, 400 to 0 and 800 to 1;
  // y = 0 maps to 1, the top, and y = h to -1.
  const float h = frame.height;
  const float proj[16] = {2.0f / w, 0.0f, 0.0f,  0.0f, 0.0f,  -2.0f / h, 0.0f, 0.0f,
                          0.0f,     0.0f, -1.0f, 0.0f, -1.0f, 1.0f,      0.0f, 1.0f};
  // Uniforms belong to a program and are set on the one in use, so each program gets the matrix
  // after its own Use().
  if (im.solid) {
    im.solid->Use();
    glUniformMatrix4fv(im.solidProjLocation, 1, GL_FALSE, proj);
  }
  im.program->Use();
  glUniform1i(im.textureLocation, 0);
  glUniformMatrix4fv(im.projLocation, 1, GL_FALSE, proj);
  // Must name the program last put to use above, because the lambda skips the switch when it is
  // asked for the same one.
  const GlProgram* using_ = im.program.get();
  auto use = [&using_](const GlProgram* p) {
    if (p == using_) return;
    p->Use();
    using_ = p;
  };
  glBindVertexArray(im.vao);
  glBindBuffer(GL_ARRAY_BUFFER, im.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, im.ebo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  // A command's vertex offset moves the attribute pointers (base-vertex draws are beyond ES 3.0).
  const auto stride = static_cast<GLsizei>(kVertexStride);
  // A value no real offset takes, so the next pointAt sets the pointers whatever its offset.
  std::size_t boundOffset = ~std::size_t{0};
  auto pointAt = [&](std::size_t vertexOffset) {
    if (vertexOffset == boundOffset) return;
    boundOffset = vertexOffset;
    // The attribute pointers refer to the buffer bound to GL_ARRAY_BUFFER at this moment, so vbo
    // has to be bound. With an offset of 100, index 0 reads vertex 100.
    const std::size_t base = vertexOffset * kVertexStride;
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + kUvOffset));
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(base + kColorOffset));
  };

  // Runs parallel to frame.textures, so a command's texture number finds its GL name here. Images
  // with pixels count as used even if no command draws them.
  std::vector<GLuint> names(frame.textures.size(), 0);
  for (std::size_t i = 0; i < frame.textures.size(); ++i)
    names[i] = im.TextureFor(frame.textures[i]);

  // Clip rectangles come in frame units, while the scissor wants framebuffer pixels: a frame 800
  // wide on a framebuffer 1600 wide turns a clip edge of 10 into 20.
  const float sx = static_cast<float>(framebufferWidth) / w;
  const float sy = static_cast<float>(framebufferHeight) / h;
  for (const DrawList& list : frame.lists) {
    if (list.vertexCount <= 0 || list.indexCount <= 0) continue;
    // Each list gets fresh storage in the same buffers; draws already issued from the list before
    // keep the data they were given.
    glBufferData(
        GL_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(static_cast<std::size_t>(list.vertexCount) * kVertexStride),
        list.vertices, GL_STREAM_DRAW);
    glBufferData(
        GL_ELEMENT_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(static_cast<std::size_t>(list.indexCount) * sizeof(std::uint16_t)),
        list.indices, GL_STREAM_DRAW);
    boundOffset = ~std::size_t{0};  // a new buffer: point again
    for (const DrawCommand& cmd : list.commands) {
      if (cmd.indexCount == 0) continue;
      if (cmd.texture < 0 || static_cast<std::size_t>(cmd.texture) >= names.size()) continue;
      const GLuint tex = names[static_cast<std::size_t>(cmd.texture)];
      if (tex == 0) continue;
      const float x0 = std::max(cmd.clipMinX * sx, 0.0f);
      const float y0 = std::max(cmd.clipMinY * sy, 0.0f);
      const float x1 = std::min(cmd.clipMaxX * sx, static_cast<float>(framebufferWidth));
      const float y1 = std::min(cmd.clipMaxY * sy, static_cast<float>(framebufferHeight));
      // A clip rectangle wholly outside the framebuffer ends up here. glScissor would reject a
      // negative width or height and leave the previous rectangle in force.
      if (x1 <= x0 || y1 <= y0) continue;
      // GL counts scissor rows from the bottom, so y is flipped: in a framebuffer 600 high, a clip
      // from 100 to 250 starts at 600 - 250 = 350 and is 150 high.
      glScissor(static_cast<GLint>(x0),
                static_cast<GLint>(static_cast<float>(framebufferHeight) - y1),
                static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, tex);
      pointAt(static_cast<std::size_t>(cmd.vertexOffset));
      auto draw = [&](unsigned from, unsigned to, bool plain) {
        use(plain ? im.solid.get() : im.program.get());
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(to - from), GL_UNSIGNED_SHORT,
            reinterpret_cast<const void*>(static_cast<std::size_t>(cmd.indexOffset + from) *
                                          sizeof(std::uint16_t)));
      };
      // Other textures need no look at their vertices, and without the fill program there is
      // nothing to split for: one textured draw does it.
      if (!im.solid || cmd.texture != frame.solidTexture || cmd.indexCount < 3) {
        draw(0, cmd.indexCount, false);
        continue;
      }
      // Runs of whole triangles, plain or textured, in their order (blending keeps it).
      const std::uint16_t* idx = list.indices + cmd.indexOffset;
      const auto* bytes = static_cast<const std::uint8_t*>(list.vertices);
      // The coordinates are compared exactly, so a vertex even slightly off the solid texel counts
      // as textured. They are copied out with memcpy because the vertices are only raw bytes here.
      auto plainVertex = [&](std::uint16_t i) {
        float uv[2];
        std::memcpy(
            uv,
            bytes + (static_cast<std::size_t>(cmd.vertexOffset) + i) * kVertexStride + kUvOffset,
            sizeof(uv));
        return uv[0] == frame.solidU && uv[1] == frame.solidV;
      };
      // One vertex elsewhere in the texture is enough to need the lookup, as the coordinates are
      // interpolated over the triangle.
      auto plainTriangle = [&](unsigned t) {
        return plainVertex(idx[t]) && plainVertex(idx[t + 1]) && plainVertex(idx[t + 2]);
      };
      unsigned start = 0;
      bool plain = plainTriangle(0);
      // With 12 indices and triangles plain, plain, textured, plain, this draws 0..6 plain at t =
      // 6 and 6..9 textured at t = 9.
      for (unsigned t = 3; t + 2 < cmd.indexCount; t += 3) {
        const bool p = plainTriangle(t);
        if (p == plain) continue;
        draw(start, t, plain);
        start = t;
        plain = p;
      }
      // The last run is still open when the loop ends (9..12 in that example); when all triangles
      // are alike, this is the only draw.
      draw(start, cmd.indexCount, plain);
    }
  }
  // Textures looked up in this frame carry its number, so none of them can be evicted here.
  im.Evict();

  glBindVertexArray(0);
  saved.Restore();
}

}  // namespace engine::ui_gl
