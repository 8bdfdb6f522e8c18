// Sections: set-up, the scene pass, particles, image effects, read-back.
#include "engine/render/gl/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/assets/material.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/gl/draw_list.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gpu_cache.h"
#include "engine/render/gl/render_target.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/gl/shadow_map.h"
#include "engine/render/gl/visibility.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/render_state.h"

namespace engine {
namespace {

constexpr int kInstanceFloats = 21;  // model (16), colour (4), highlight (1)
constexpr int kParticleFloats = 8;   // position and size (4), colour (4)
// The nearest near plane the window's 24-bit depth buffer serves: it still tells surfaces 1.5 cm
// apart 50 m away. A nearer one (a hand up close) draws off screen with the float depth buffer.
constexpr float kWindowDepthNearest = 0.01f;

// The depth bits of the window's framebuffer (0 bound): 0 when it has no depth buffer.
int WindowDepthBits() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint type = GL_NONE;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  GLint bits = 0;
  if (type != GL_NONE) {
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  return bits;
}

void SetVec3(GlProgram& p, const char* name, const Vec3& v) {
  glUniform3f(p.Uniform(name), v.x, v.y, v.z);
}

// What a mesh draw's pixels compute (the mesh program's defines); one program per kind, built the
// first time a draw needs it.
struct MeshVariant {
  int pointLights = 0;  // 0 to DrawList::kMaxPointLights
  bool textured = false;
  bool unlit = false;
  bool highlight = false;  // some instance is the focused object
  bool fog = false;
  bool mainLight = false;  // the scene's main light lights it
  int shadowTaps = 0;      // its shadow's look-ups a pixel: 0, 1 or 2
  bool depthFade = false;
  bool textureBias = false;  // textures a level coarser (the texture look-up takes a bias)

  int Key() const {
    return pointLights | (textured ? 1 << 4 : 0) | (unlit ? 1 << 5 : 0) | (highlight ? 1 << 6 : 0) |
           (fog ? 1 << 7 : 0) | (mainLight ? 1 << 8 : 0) | (shadowTaps << 9) |
           (depthFade ? 1 << 12 : 0) | (textureBias ? 1 << 13 : 0);
  }
  std::string Defines() const {
    auto flag = [](const char* name, bool on) {
      return std::string("#define ") + name + (on ? " 1\n" : " 0\n");
    };
    return "#define POINT_LIGHTS " + std::to_string(pointLights) + "\n" +
           flag("TEXTURED", textured) + flag("UNLIT", unlit) + flag("HIGHLIGHT", highlight) +
           flag("FOG", fog) + flag("MAIN_LIGHT", mainLight) + "#define SHADOW_TAPS " +
           std::to_string(shadowTaps) + "\n" + flag("DEPTH_FADE", depthFade) +
           flag("TEXTURE_BIAS", textureBias);
  }
};

}  // namespace

struct Renderer::Impl {
  RendererSettings settings;
  bool es = false;  // an OpenGL ES 3 context
  bool reversed = false;
  RenderStats stats;

  struct MeshProgram {
    std::unique_ptr<GlProgram> program;
    bool failed = false;      // the driver refused it (logged once); its draws are skipped
    std::uint64_t frame = 0;  // the frame whose uniforms it holds
  };
  std::unordered_map<int, MeshProgram> meshPrograms;  // by MeshVariant::Key
  std::uint64_t frame = 0;
  std::unique_ptr<GlProgram> particle;
  std::unique_ptr<GlProgram> upscale;
  GLuint linearSampler = 0;  // the upscale's: the pictures themselves sample nearest
  std::map<std::string, std::unique_ptr<GlProgram>, std::less<>> effects;
  std::set<std::string, std::less<>> warnedShaders;
  const GlProgram* builtinColorAdjust = nullptr;  // none once a caller replaces it

  MeshCache meshes;
  TextureCache textures;
  LatticeCache lattice;         // the dig site's open faces, while its blocks stay as they are
  DrawListCache drawListCache;  // the scene walk, while the scene's structure stays as it is
  GLuint instanceBuffer = 0;
  GLuint particleVao = 0;
  GLuint particleCorners = 0;
  GLuint particleBuffer = 0;
  GLuint emptyVao = 0;  // full-screen passes take no vertex data

  std::unique_ptr<ShadowMap> shadow;  // made when the first frame with a main light needs it
  bool shadowsOn = false;             // this frame's
  bool softShadows = true;            // this frame's
  float textureBias = 0.0f;           // this frame's

  RenderTarget scene;   // colour and depth
  RenderTarget second;  // colour; image effects alternate between the two
  RenderTarget window;  // the window's framebuffer, when the scene is drawn straight into it
  RenderTarget* picture = &scene;
  int windowDepthBits = 0;  // asked once, when drawing to the window is allowed

  std::vector<float> scratch;
  std::vector<Bounds> boxes;  // the world boxes of the batch being drawn
  std::vector<float> lightPositions;
  std::vector<float> lightColors;
  int maxLights = DrawList::kMaxPointLights;  // per draw, from the quality setting

  RenderTarget full;  // the window-sized picture when the scene is drawn smaller

  // What Prepare() read for the next Draw().
  struct Prepared {
    bool ready = false;
    int width = 1;
    int height = 1;
    GraphicsQuality quality = GraphicsQuality::High;
    DrawList drawList;
    std::vector<const Material*> passes;
  };
  Prepared prepared;

  // --- set-up ---
  explicit Impl(RendererSettings s) : settings(s) {
    es = !epoxy_is_desktop_gl();
    const int need = es ? 30 : 33;
    if (epoxy_gl_version() < need) {
      throw std::runtime_error(
          std::string("the renderer needs ") + (es ? "OpenGL ES 3.0" : "OpenGL 3.3") +
          " or later; this context has " + std::to_string(epoxy_gl_version() / 10) + "." +
          std::to_string(epoxy_gl_version() % 10));
    }
    // ES has clip control only as an extension (glClipControlEXT, the same entry point here).
    const bool clipControl =
        es ? epoxy_has_gl_extension("GL_EXT_clip_control")
           : epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    reversed = settings.reversedDepth && clipControl;
    if (settings.drawToWindow) {
      windowDepthBits = WindowDepthBits();
      if (windowDepthBits < 24) {
        Log::Info("Renderer: the window's depth buffer has " + std::to_string(windowDepthBits) +
                  " bits; every frame is drawn off screen");
      }
    }
    particle = std::make_unique<GlProgram>("particle", shaders::kParticleVertex,
                                           shaders::kParticleFragment);
    effects[RenderState::kColorAdjustShader] = std::make_unique<GlProgram>(
        RenderState::kColorAdjustShader, shaders::kFullScreenVertex, shaders::kColorAdjustFragment);
    builtinColorAdjust = effects[RenderState::kColorAdjustShader].get();
    upscale = std::make_unique<GlProgram>("upscale", shaders::kFullScreenVertex,
                                          shaders::kUpscaleFragment);
    glGenSamplers(1, &linearSampler);
    glSamplerParameteri(linearSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(linearSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(linearSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(linearSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenBuffers(1, &instanceBuffer);
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleCorners);
    glGenBuffers(1, &particleBuffer);
    glBindVertexArray(particleVao);
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    constexpr GLsizei kStride = kParticleFloats * sizeof(float);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
  }

  ~Impl() {
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &particleCorners);
    glDeleteBuffers(1, &particleBuffer);
    glDeleteVertexArrays(1, &particleVao);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteSamplers(1, &linearSampler);
  }

  // --- the shadow map ---
  // The map's size and form, and the texture detail: the quality's (the settings may only ask
  // for less).
  void UpdateShadow(const DrawList& dl, GraphicsQuality quality) {
    const int size = std::min(settings.shadowMapSize, QualitySettings::ShadowMapSize(quality));
    softShadows = settings.softShadows && QualitySettings::SoftShadows(quality);
    textureBias = QualitySettings::TextureBias(quality);
    shadowsOn = dl.hasCamera && dl.hasMainLight && size > 0;
    if (!shadowsOn) return;
    if (shadow == nullptr) shadow = std::make_unique<ShadowMap>();
    if (shadow->Update(dl, size, meshes)) {
      ++stats.shadowPasses;
      stats.shadowTexels += shadow->drawnTexels();
      stats.drawCalls += shadow->drawCalls();
    }
  }

  Mat4 Projection(const DrawList& dl, float aspect) const {
    const float fov = glm::radians(dl.fieldOfView);
    // Reversed: swapping near and far in the 0..1 form puts the near plane at 1.
    return reversed ? glm::perspectiveLH_ZO(fov, aspect, dl.farClip, dl.nearClip)
                    : glm::perspectiveLH_NO(fov, aspect, dl.nearClip, dl.farClip);
  }

  void ClipControl(bool zeroToOne) const {
    if (es) {
      glClipControlEXT(GL_LOWER_LEFT_EXT,
                       zeroToOne ? GL_ZERO_TO_ONE_EXT : GL_NEGATIVE_ONE_TO_ONE_EXT);
    } else {
      glClipControl(GL_LOWER_LEFT, zeroToOne ? GL_ZERO_TO_ONE : GL_NEGATIVE_ONE_TO_ONE);
    }
  }

  // --- the scene pass ---
  // Whether this frame can go straight into the window: nothing to draw through afterwards, at
  // the window's size, with a near plane its depth buffer serves.
  bool ToWindow(const DrawList& dl, float scale, const std::vector<const Material*>& passes) const {
    return settings.drawToWindow && windowDepthBits >= 24 && scale == 1.0f && passes.empty() &&
           (!dl.hasCamera || dl.nearClip >= kWindowDepthNearest);
  }

  void DrawScene(const RenderTarget& target, DrawList& dl, int width, int height) {
    target.Bind();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(dl.background.r, dl.background.g, dl.background.b, 1.0f);
    if (reversed) ClipControl(true);
    if (es) {
      glClearDepthf(reversed ? 0.0f : 1.0f);
    } else {
      glClearDepth(reversed ? 0.0 : 1.0);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (dl.hasCamera) {
      const float aspect = static_cast<float>(width) / static_cast<float>(height);
      const Mat4 viewProjection = Projection(dl, aspect) * dl.view;
      // The same volume in the usual depth range, whichever mapping draws.
      const Mat4 cullMatrix =
          glm::perspectiveLH_NO(glm::radians(dl.fieldOfView), aspect, dl.nearClip, dl.farClip) *
          dl.view;
      stats.objects = dl.objectCount;
      const float focalPixels =
          0.5f * static_cast<float>(height) / std::tan(glm::radians(dl.fieldOfView) * 0.5f);
      CullAndOrder(
          dl, cullMatrix, [this](const Mesh& mesh) { return meshes.Get(mesh).bounds; }, &lattice,
          focalPixels);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(reversed ? GL_GEQUAL : GL_LEQUAL);
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      glFrontFace(GL_CW);  // our meshes appear clockwise on screen
      DrawMeshes(dl, viewProjection);
      DrawParticles(dl, viewProjection);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
      glDisable(GL_DEPTH_TEST);
    }
    if (reversed) ClipControl(false);
    glDepthFunc(GL_LESS);
  }

  // The point lights that reach any of the batch's boxes (nearest to the camera first, at most the
  // quality's number) into lightPositions/lightColors: a draw far from a light doesn't pay for it
  // per pixel. Returns their number.
  int ChooseLights(const DrawList& dl) {
    lightPositions.clear();
    lightColors.clear();
    int count = 0;
    for (const PointLightData& l : dl.pointLights) {
      if (count == maxLights) break;
      const bool reaches = std::any_of(boxes.begin(), boxes.end(), [&](const Bounds& box) {
        return DistanceTo(box, l.position) < l.range;
      });
      if (!reaches) continue;
      lightPositions.insert(lightPositions.end(),
                            {l.position.x, l.position.y, l.position.z, 1.0f / (l.range * l.range)});
      lightColors.insert(lightColors.end(), {l.color.x, l.color.y, l.color.z});
      ++count;
    }
    return count;
  }

  // The mesh program of `v`, in use, with the frame's uniforms set; null when the driver refuses
  // to build it.
  GlProgram* UseMeshProgram(const MeshVariant& v, const DrawList& dl, const Mat4& viewProjection) {
    MeshProgram& slot = meshPrograms[v.Key()];
    if (!slot.program && !slot.failed) {
      const std::string fragment = v.Defines() + shaders::kMeshFragment;
      try {
        slot.program = std::make_unique<GlProgram>("mesh", shaders::kMeshVertex, fragment.c_str());
      } catch (const std::runtime_error& e) {
        slot.failed = true;
        Log::Error(std::string("Renderer: ") + e.what() + "; draws of this kind are skipped");
      }
    }
    if (slot.failed) return nullptr;
    GlProgram& p = *slot.program;
    p.Use();
    if (slot.frame == frame) return &p;
    slot.frame = frame;
    glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetVec3(p, "uCameraPosition", dl.cameraPosition);
    SetVec3(p, "uAmbient", dl.ambient);
    SetVec3(p, "uLightDirection", dl.lightDirection);
    SetVec3(p, "uLightColor", dl.hasDirectional ? dl.lightColor : Vec3(0.0f));
    SetVec3(p, "uFogColor", dl.fogColor);
    glUniform1f(p.Uniform("uFogDensity"), dl.fogDensity);
    glUniform1i(p.Uniform("uTexture"), 0);
    if (v.textureBias) glUniform1f(p.Uniform("uTextureBias"), textureBias);
    if (v.mainLight) {
      const MainLightData& l = dl.mainLight;
      glUniform4f(p.Uniform("uMainPositionFalloff"), l.position.x, l.position.y, l.position.z,
                  1.0f / (l.range * l.range));
      SetVec3(p, "uMainColor", l.color);
    }
    glUniform1i(p.Uniform("uShadows"), v.shadowTaps > 0 ? 1 : 0);
    if (v.shadowTaps > 0) {
      SetVec3(p, "uMainPosition", dl.mainLight.position);
      glUniformMatrix4fv(p.Uniform("uShadowMatrix"), 1, GL_FALSE,
                         glm::value_ptr(shadow->worldToMap()));
      // One and a half texels along the normal, where the texels are at that distance.
      glUniform1f(p.Uniform("uShadowNormalOffset"), 1.5f * shadow->texelAtOneMetre());
      const float spread = 1.0f / static_cast<float>(shadow->size());
      glUniform2f(p.Uniform("uShadowSpread"), spread, spread);
      glUniform1i(p.Uniform("uShadowMap"), 1);
    }
    if (v.depthFade) {
      glUniform1f(p.Uniform("uGroundHeight"), dl.groundHeight);
      glUniform1f(p.Uniform("uDepthDarkening"), dl.depthDarkening);
    }
    return &p;
  }

  void DrawMeshes(const DrawList& dl, const Mat4& viewProjection) {
    // Every instance of the frame in one upload; each batch points at its slice.
    scratch.clear();
    auto pack = [this](const std::vector<MeshBatch>& batches) {
      for (const MeshBatch& b : batches) {
        for (const InstanceData& i : b.instances) {
          const float* m = glm::value_ptr(i.model);
          scratch.insert(scratch.end(), m, m + 16);
          scratch.insert(scratch.end(), {i.color.r, i.color.g, i.color.b, i.color.a, i.highlight});
        }
      }
    };
    pack(dl.opaque);
    pack(dl.transparent);
    if (scratch.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)),
                 scratch.data(), GL_STREAM_DRAW);

    ++frame;
    if (shadowsOn) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, shadow->texture());
    }
    glActiveTexture(GL_TEXTURE0);

    std::size_t first = 0;
    auto draw = [&](const MeshBatch& b) {
      const GpuMesh& g = meshes.Get(*b.mesh);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
      constexpr GLsizei kStride = kInstanceFloats * sizeof(float);
      const std::size_t base = first * kInstanceFloats * sizeof(float);
      for (int c = 0; c < 4; ++c) {
        glVertexAttribPointer(
            static_cast<GLuint>(shaders::kModel + c), 4, GL_FLOAT, GL_FALSE, kStride,
            reinterpret_cast<const void*>(base + static_cast<std::size_t>(c) * 4 * sizeof(float)));
      }
      glVertexAttribPointer(shaders::kColor, 4, GL_FLOAT, GL_FALSE, kStride,
                            reinterpret_cast<const void*>(base + 16 * sizeof(float)));
      glVertexAttribPointer(shaders::kHighlight, 1, GL_FLOAT, GL_FALSE, kStride,
                            reinterpret_cast<const void*>(base + 20 * sizeof(float)));
      // Each instance's world box: what a pixel of this draw may need is decided from them, and a
      // program that computes less is chosen where the answer is the same.
      boxes.clear();
      for (const InstanceData& i : b.instances)
        boxes.push_back(TransformBounds(g.bounds, i.model));
      auto any = [this](auto&& test) { return std::any_of(boxes.begin(), boxes.end(), test); };
      MeshVariant v;
      v.pointLights = b.unlit ? 0 : ChooseLights(dl);
      v.textured = b.texture != nullptr;
      v.textureBias = v.textured && textureBias != 0.0f;
      v.unlit = b.unlit;
      v.highlight = std::any_of(b.instances.begin(), b.instances.end(),
                                [](const InstanceData& i) { return i.highlight > 0.5f; });
      v.fog = dl.fog;
      // The main light adds nothing beyond its range, and its shadow is looked up only where the
      // map can answer (the ceiling, above the lamp, lies outside its cone).
      v.mainLight = !b.unlit && dl.hasMainLight && any([&](const Bounds& box) {
        return DistanceTo(box, dl.mainLight.position) < dl.mainLight.range;
      });
      v.shadowTaps =
          v.mainLight && shadowsOn && any([this](const Bounds& box) { return shadow->Covers(box); })
              ? (softShadows ? 2 : 1)
              : 0;
      // Only a draw with something below the ground fades (the walls and the ceiling do not).
      v.depthFade = !b.unlit && dl.depthDarkening > 0.0f &&
                    any([&](const Bounds& box) { return box.min.y < dl.groundHeight; });
      GlProgram* p = UseMeshProgram(v, dl, viewProjection);
      first += b.instances.size();
      if (p == nullptr) return;
      if (v.textured) glBindTexture(GL_TEXTURE_2D, textures.Get(b.texture));
      glUniform1f(p->Uniform("uWorldUvScale"), b.worldUvScale);
      if (v.pointLights > 0) {
        glUniform4fv(p->Uniform("uPointPositionFalloff[0]"), v.pointLights, lightPositions.data());
        glUniform3fv(p->Uniform("uPointColor[0]"), v.pointLights, lightColors.data());
      }
      const auto count = static_cast<GLsizei>(b.instances.size());
      glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
      ++stats.drawCalls;
      ++stats.batches;
      stats.visible += count;
    };
    for (const MeshBatch& b : dl.opaque)
      draw(b);
    if (!dl.transparent.empty()) {
      glEnable(GL_BLEND);
      // Colour blends; the picture's alpha stays opaque.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      glDepthMask(GL_FALSE);
      for (const MeshBatch& b : dl.transparent)
        draw(b);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
  }

  // --- particles ---
  void DrawParticles(const DrawList& dl, const Mat4& viewProjection) {
    if (dl.particles.empty()) return;
    scratch.clear();
    for (const ParticleData& q : dl.particles) {
      scratch.insert(scratch.end(), {q.position.x, q.position.y, q.position.z, q.size, q.color.r,
                                     q.color.g, q.color.b, q.color.a});
    }
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)),
                 scratch.data(), GL_STREAM_DRAW);
    GlProgram& p = *particle;
    p.Use();
    glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetVec3(p, "uCameraRight", dl.cameraRight);
    SetVec3(p, "uCameraUp", dl.cameraUp);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(particleVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(dl.particles.size()));
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.particles += static_cast<int>(dl.particles.size());
  }

  // --- image effects ---
  GlProgram& EffectProgram(const std::string& shader) {
    auto it = effects.find(shader);
    if (it != effects.end()) return *it->second;
    if (warnedShaders.insert(shader).second) {
      Log::Warning("Image effect shader \"" + shader + "\" is unknown; using " +
                   RenderState::kColorAdjustShader);
    }
    return *effects.find(RenderState::kColorAdjustShader)->second;
  }

  // The built-in colour adjustment at 1, 1, 1 (unset counts as 1) is the identity.
  static bool LeavesAlone(const Material& m) {
    for (const char* one : {"_Brightness", "_Saturation", "_Contrast"}) {
      auto it = m.floats.find(one);
      if (it != m.floats.end() && it->second != 1.0f) return false;
    }
    return true;
  }

  // The frame's effects asked once (before the scene, so the frame knows where to draw it); the
  // passes that change the picture.
  std::vector<const Material*> EffectPasses(Runtime& rt) {
    std::vector<const Material*> out;
    RenderState* state = rt.FindService<RenderState>();
    if (state == nullptr || state->imageEffectCount() == 0) return out;
    for (const Material* m : state->RunImageEffects()) {
      ++stats.imageEffects;
      if (&EffectProgram(m->shader) == builtinColorAdjust && LeavesAlone(*m)) continue;
      out.push_back(m);
    }
    return out;
  }

  // Filters `source` up into `target` (bound at its own size) with one full-screen triangle.
  // Not glBlitFramebuffer: llvmpipe's blit waits on the game's thread for the scene to be
  // rasterised, and then rasterises the copy more slowly (about a millisecond a frame at medium).
  void Upscale(const RenderTarget& source, const RenderTarget& target) {
    target.Bind();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    upscale->Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.colorTexture());
    glBindSampler(0, linearSampler);
    glUniform1i(upscale->Uniform("uPicture"), 0);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindSampler(0, 0);
    ++stats.drawCalls;
  }

  // Draws the scene's picture through `passes`, alternating between two targets.
  void RunEffects(const std::vector<const Material*>& passes, int width, int height) {
    if (passes.empty()) return;
    second.Ensure(width, height, DepthFormat::None);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(emptyVao);
    glActiveTexture(GL_TEXTURE0);
    for (const Material* m : passes) {
      GlProgram& p = EffectProgram(m->shader);
      RenderTarget* target = picture == &scene ? &second : &scene;
      target->Bind();
      p.Use();
      glBindTexture(GL_TEXTURE_2D, picture->colorTexture());
      glUniform1i(p.Uniform("_MainTex"), 0);
      // Unset adjustments mean "leave as it is", not 0 (which would be black).
      for (const char* one : {"_Brightness", "_Saturation", "_Contrast"})
        glUniform1f(p.Uniform(one), 1.0f);
      glUniform4f(p.Uniform("_Color"), m->color.r, m->color.g, m->color.b, m->color.a);
      for (const auto& [name, value] : m->floats)
        glUniform1f(p.Uniform(name), value);
      for (const auto& [name, value] : m->vectors)
        glUniform4f(p.Uniform(name), value.x, value.y, value.z, value.w);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++stats.drawCalls;
      ++stats.effectPasses;
      picture = target;
    }
    glBindVertexArray(0);
  }
};

Renderer::Renderer(RendererSettings settings) : impl_(std::make_unique<Impl>(settings)) {}

Renderer::~Renderer() = default;

void Renderer::Render(Runtime& rt, int width, int height) {
  Prepare(rt, width, height);
  Draw();
}

void Renderer::Prepare(Runtime& rt, int width, int height) {
  Impl& m = *impl_;
  Impl::Prepared& next = m.prepared;
  m.stats = RenderStats{};
  next.width = std::max(width, 1);
  next.height = std::max(height, 1);
  next.quality = QualitySettings::Level();
  next.drawList = CollectDrawList(rt, &m.drawListCache);
  next.passes = m.EffectPasses(rt);
  next.ready = true;
}

void Renderer::Draw() {
  Impl& m = *impl_;
  if (!m.prepared.ready) return;
  m.prepared.ready = false;
  DrawList& dl = m.prepared.drawList;
  const std::vector<const Material*>& passes = m.prepared.passes;
  const int width = m.prepared.width;
  const int height = m.prepared.height;
  const GraphicsQuality quality = m.prepared.quality;
  m.meshes.Prune();
  m.textures.Prune();
  m.maxLights = QualitySettings::MaxPointLights(quality);
  const float scale = QualitySettings::RenderScale(quality);
  const int sceneWidth =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int sceneHeight =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  if (m.ToWindow(dl, scale, passes)) {
    m.window.UseWindow(width, height);
    m.picture = &m.window;
    m.stats.toWindow = true;
  } else {
    m.scene.Ensure(sceneWidth, sceneHeight,
                   m.reversed ? DepthFormat::Float32 : DepthFormat::Depth24);
    m.picture = &m.scene;
  }
  m.UpdateShadow(dl, quality);
  m.DrawScene(*m.picture, dl, sceneWidth, sceneHeight);
  m.RunEffects(passes, sceneWidth, sceneHeight);
  if (sceneWidth != width || sceneHeight != height) {
    // Filtered up to the window's size, where the interface is painted sharp: straight into the
    // window when it may be drawn into, else into a window-sized picture.
    RenderTarget* target = &m.full;
    if (m.settings.drawToWindow) {
      m.window.UseWindow(width, height);
      target = &m.window;
      m.stats.toWindow = true;
    } else {
      m.full.Ensure(width, height, DepthFormat::None);
    }
    m.Upscale(*m.picture, *target);
    m.picture = target;
  }
  m.picture->Bind();  // the UI paints over it
  glUseProgram(0);
  // The scene's pointers are not kept past the frame they were read for.
  dl = DrawList{};
  m.prepared.passes.clear();
}

void Renderer::BindPicture() {
  impl_->picture->Bind();
}

void Renderer::Present() {
  const RenderTarget& p = *impl_->picture;
  if (p.framebuffer() == 0) {  // drawn there already
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, p.width(), p.height());
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, p.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, p.width(), p.height(), 0, 0, p.width(), p.height(), GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, p.width(), p.height());
}

// --- read-back ---
std::vector<std::uint8_t> Renderer::ReadPixels() const {
  const RenderTarget& p = *impl_->picture;
  const auto w = static_cast<std::size_t>(p.width());
  const auto h = static_cast<std::size_t>(p.height());
  std::vector<std::uint8_t> bottomUp(w * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, p.framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, p.width(), p.height(), GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> out(bottomUp.size());
  for (std::size_t y = 0; y < h; ++y) {
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * w * 4), w * 4,
                out.begin() + static_cast<std::ptrdiff_t>(y * w * 4));
  }
  for (std::size_t i = 3; i < out.size(); i += 4)
    out[i] = 255;
  return out;
}

int Renderer::width() const {
  return impl_->picture->width();
}

int Renderer::height() const {
  return impl_->picture->height();
}

void Renderer::AddImageEffectShader(const std::string& shader, const char* fragmentSource) {
  if (shader == RenderState::kColorAdjustShader) impl_->builtinColorAdjust = nullptr;
  impl_->effects[shader] =
      std::make_unique<GlProgram>(shader, shaders::kFullScreenVertex, fragmentSource);
  impl_->warnedShaders.erase(shader);
}

const RenderStats& Renderer::stats() const {
  return impl_->stats;
}

bool Renderer::reversedDepth() const {
  return impl_->reversed;
}

}  // namespace engine
