// DrawList: one frame's scene as the renderer draws it, gathered without touching OpenGL: the
// main camera, the scene's look (background, ambient light, fog), the lights, the meshes grouped
// into instanced batches and the live particles.
//
// Lights: the nearest enabled point light with `shadows` on is the main light, whose shadow the
// renderer draws; the other point lights light without shadows.
//
// Batches: every active object with a mesh and an enabled MeshRenderer joins the batch of its
// mesh, texture, texture mapping, lighting (lit or unlit) and shadow casting; colour and highlight
// travel per instance, so the 576 floor blocks are one batch whatever their tints. Surfaces with
// alpha below 1 are drawn one by one after the opaque ones, farthest first.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Runtime;
class Mesh;
class Texture2D;

struct InstanceData {
  Mat4 model{1.0f};
  Vec4 color{1.0f};
  float highlight = 0.0f;  // 1 for the focused object and its children
};

struct MeshBatch {
  const Mesh* mesh = nullptr;
  const Texture2D* texture = nullptr;  // none: plain colour
  bool unlit = false;
  // Texture repeats per metre of world space, laid on each face from the axis it faces most
  // (walls, floors and the blocks tile seamlessly whatever their scale); 0: the mesh's own uvs.
  float worldUvScale = 0.0f;
  std::vector<InstanceData> instances;
  bool castShadows = true;  // drawn into the main light's shadow map
};

struct PointLightData {
  Vec3 position{0.0f};
  float range = 10.0f;
  Vec3 color{1.0f};  // colour times intensity
};

// The light whose shadow is drawn: a point light that also sees the scene through one shadow map,
// a perspective view along its object's forward with `coneAngle` degrees of field of view.
struct MainLightData {
  Vec3 position{0.0f};
  float range = 10.0f;
  Vec3 color{1.0f};  // colour times intensity
  Vec3 direction{0.0f, -1.0f, 0.0f};
  Vec3 up{0.0f, 0.0f, 1.0f};
  float coneAngle = 150.0f;
};

struct ParticleData {
  Vec3 position{0.0f};
  float size = 0.1f;
  Vec4 color{1.0f};
};

struct DrawList {
  static constexpr int kMaxPointLights = 8;  // the nearest to the camera

  // The camera; without one nothing 3-D is drawn and the picture is the background.
  bool hasCamera = false;
  Mat4 view{1.0f};
  Vec3 cameraPosition{0.0f};
  Vec3 cameraRight{1.0f, 0.0f, 0.0f};
  Vec3 cameraUp{0.0f, 1.0f, 0.0f};
  float fieldOfView = 60.0f;  // vertical, degrees, clamped to a usable range
  float nearClip = 0.3f;      // clamped so the projection stays regular
  float farClip = 1000.0f;

  Vec4 background{0.05f, 0.05f, 0.06f, 1.0f};
  Vec3 ambient{0.25f, 0.25f, 0.28f};
  bool fog = false;
  Vec3 fogColor{0.05f, 0.05f, 0.06f};
  float fogDensity = 0.02f;

  bool hasDirectional = false;
  Vec3 lightDirection{0.0f, 0.0f, 1.0f};    // the way the light travels
  Vec3 lightColor{0.0f};                    // colour times intensity
  std::vector<PointLightData> pointLights;  // the main light is not among them
  bool hasMainLight = false;
  MainLightData mainLight;
  // Below groundHeight the light falls off by exp(-depthDarkening * metres below): a pit is
  // darker the deeper it goes.
  float groundHeight = 0.0f;
  float depthDarkening = 0.0f;

  std::vector<MeshBatch> opaque;
  std::vector<MeshBatch> transparent;  // one instance each, farthest first
  std::vector<ParticleData> particles;
  int objectCount = 0;  // mesh renderers gathered
};

// What a walk of the scenes found, in the order it found it: the renderers (with their filters
// and whether they are lit as the focused object), the enabled lights, the scene's settings and
// the particle systems. While the scene's structure is as it was (ChangeStamps::structure(): no
// object made, destroyed, (de)activated, enabled, disabled or moved in the hierarchy), no scene
// loaded or unloaded and the focused object the same, the next frame reads these components
// alone instead of walking every object and component again (the cell: about 600 instead of
// 830 objects and 3 000 components). Their fields (mesh, material, colour, light) are read
// afresh every frame.
class DrawListCache {
 public:
  int walks() const { return walks_; }  // frames that walked the scenes, since made

  // One find of the walk (the gatherer's own record).
  enum class Kind : std::uint8_t { Mesh, Light, Settings, Particles };
  struct Found {
    Kind kind;
    bool lit;  // a mesh of the focused object or below it
    const void* object;
    const void* component;
    const void* filter;
  };

 private:
  friend struct DrawListWalk;
  bool valid_ = false;
  std::uint64_t structure_ = 0;
  const void* runtime_ = nullptr;
  const void* highlighted_ = nullptr;
  std::vector<const void*> scenes_;
  std::vector<Found> found_;
  int walks_ = 0;
};

// Gathers the current frame of `rt`: every loaded scene and the objects kept across loads. With
// a cache, a frame whose scene structure is unchanged reuses the last walk (see above); the
// draw list is the same either way.
DrawList CollectDrawList(Runtime& rt, DrawListCache* cache = nullptr);

}  // namespace engine
