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

// Gathers the current frame of `rt`: every loaded scene and the objects kept across loads.
DrawList CollectDrawList(Runtime& rt);

}  // namespace engine
