// Sections: walking the scenes, lights, batches, the camera.
#include "engine/render/gl/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/animation/particle_system.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh_filter.h"
#include "engine/core/change_stamps.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_state.h"

namespace engine {
namespace {

Vec3 Rgb(const Color& c) {
  return {c.r, c.g, c.b};
}

// Collects one frame's draw data into `out`. Walk or Replay must run first, since they fill the
// batches, particles and light lists; FinishLights then turns the lights and settings found into
// output. Where only one can count, as with settings and the directional light, the first find
// wins, so the order of the walk matters.
struct Gatherer {
  using Key = std::tuple<const Mesh*, const Texture2D*, bool, float, bool>;

  DrawList& out;
  const GameObject* highlighted;
  // Maps a batch key to a position in out.opaque. An index stays valid when the vector grows,
  // where a pointer to a batch would not.
  std::map<Key, std::size_t> batchIndex;
  // The lights that are not directional, in walk order until FinishLights sorts them by distance.
  std::vector<const Light*> points;
  const RenderSettings* settings = nullptr;
  const Light* directional = nullptr;

  // --- walking the scenes ---
  // What a component is to the draw list, by its type id: one look-up a component instead of a
  // chain of five casts (the cell has about 3 000 components). Each kind derives from Component,
  // so the component is then that type (static_cast, as ComponentCast does).
  enum class Kind : std::uint8_t { Unknown, Other, Filter, Renderer, Light, Settings, Particles };
  // Classifies a component by its type id. The table is static, so a type goes through the casts
  // once and later frames only index it. Other is kept apart from Unknown so that a type of no
  // interest is not cast again each time.
  static Kind KindOf(Component* c) {
    static std::vector<Kind> kinds;
    const std::uint32_t id = c->typeId();
    // Ids index the table directly: id 12 with 5 entries grows it to 13, the new ones Unknown.
    if (id >= kinds.size()) kinds.resize(id + 1, Kind::Unknown);
    Kind& k = kinds[id];
    if (k == Kind::Unknown) {
      k = ComponentCast<MeshFilter>(c) != nullptr       ? Kind::Filter
          : ComponentCast<MeshRenderer>(c) != nullptr   ? Kind::Renderer
          : ComponentCast<Light>(c) != nullptr          ? Kind::Light
          : ComponentCast<RenderSettings>(c) != nullptr ? Kind::Settings
          : ComponentCast<ParticleSystem>(c) != nullptr ? Kind::Particles
                                                        : Kind::Other;
    }
    return k;
  }

  // Each find is handled at once and, when a cache records, noted for the next frames.
  std::vector<DrawListCache::Found>* record = nullptr;
  using FoundKind = DrawListCache::Kind;
  void Note(FoundKind kind, const void* object, const void* component, const void* filter,
            bool lit) {
    // The pointers noted here are raw and own nothing, so they may be used only while the
    // structure stamp shows that the objects are unchanged.
    if (record != nullptr) record->push_back({kind, lit, object, component, filter});
  }

  void FoundLight(const Light* l) {
    if (l->type == LightType::Directional) {
      // Only the first directional light counts; later ones are dropped.
      if (directional == nullptr) directional = l;
    } else {
      points.push_back(l);
    }
  }

  void Walk(const GameObject* go, bool lit) {
    // An inactive object ends the walk here, so its whole subtree is left out.
    if (!go->activeInHierarchy()) return;
    // Highlighting passes down: once an object is the highlighted one, its descendants are lit
    // too.
    lit = lit || go == highlighted;
    const MeshFilter* filter = nullptr;
    const MeshRenderer* renderer = nullptr;
    for (const auto& c : go->components()) {
      Component* comp = c.get();
      switch (KindOf(comp)) {
        case Kind::Filter:
          filter = static_cast<const MeshFilter*>(comp);
          break;
        case Kind::Renderer: {
          auto* r = static_cast<const MeshRenderer*>(comp);
          // The first enabled renderer is used, whereas for filters the last one on the object is.
          if (r->enabled() && renderer == nullptr) renderer = r;
          break;
        }
        case Kind::Light: {
          auto* l = static_cast<const Light*>(comp);
          if (!l->enabled()) break;
          FoundLight(l);
          Note(FoundKind::Light, go, l, nullptr, lit);
          break;
        }
        case Kind::Settings: {
          auto* s = static_cast<const RenderSettings*>(comp);
          if (s->enabled() && settings == nullptr) {
            settings = s;
            Note(FoundKind::Settings, go, s, nullptr, lit);
          }
          break;
        }
        case Kind::Particles: {
          auto* p = static_cast<const ParticleSystem*>(comp);
          if (p->enabled()) {
            AddParticles(*p);
            Note(FoundKind::Particles, go, p, nullptr, lit);
          }
          break;
        }
        case Kind::Unknown:
        case Kind::Other:
          break;
      }
    }
    // Waits until all components are seen, because the filter and the renderer can come in either
    // order.
    if (filter != nullptr && renderer != nullptr) {
      AddMesh(*go, *filter, *renderer, lit);
      // Noted even if AddMesh skipped an empty mesh, so a mesh that is set on the filter later
      // shows up on replay.
      Note(FoundKind::Mesh, go, renderer, filter, lit);
    }
    for (const auto& child : go->transform()->children())
      Walk(child.get(), lit);
  }

  // The last walk's finds again, in its order: the same calls the walk made.
  void Replay(const std::vector<DrawListCache::Found>& found) {
    // Only the finds are remembered. Transforms, colours, materials and particles are read afresh,
    // so movement shows without a new walk. Enabled and active flags are not tested again, so a
    // change to either must move the structure stamp.
    for (const DrawListCache::Found& f : found) {
      switch (f.kind) {
        case FoundKind::Mesh:
          AddMesh(*static_cast<const GameObject*>(f.object),
                  *static_cast<const MeshFilter*>(f.filter),
                  *static_cast<const MeshRenderer*>(f.component), f.lit);
          break;
        case FoundKind::Light:
          FoundLight(static_cast<const Light*>(f.component));
          break;
        case FoundKind::Settings:
          // Needs no test for an earlier find, since Walk notes at most one settings component.
          settings = static_cast<const RenderSettings*>(f.component);
          break;
        case FoundKind::Particles:
          AddParticles(*static_cast<const ParticleSystem*>(f.component));
          break;
      }
    }
  }

  // --- batches ---
  void AddMesh(const GameObject& go, const MeshFilter& filter, const MeshRenderer& r, bool lit) {
    const Mesh* mesh = filter.sharedMesh();
    if (mesh == nullptr || mesh->indices.empty()) return;
    const Material* mat = r.material.get();
    const Texture2D* tex = mat != nullptr ? mat->mainTexture.get() : nullptr;
    // Either the renderer's own flag or a shader name that begins with "Unlit" turns lighting off.
    const bool unlit = r.unlit || (mat != nullptr && mat->shader.starts_with("Unlit"));
    // A texture can only have come from the material, so mat is not null where it is read.
    // Negative scales become 0.
    const float worldUv =
        tex != nullptr ? std::max(mat->GetFloat(Material::kWorldUvScale), 0.0f) : 0.0f;
    const Color c = r.surfaceColor();
    InstanceData inst{go.transform()->localToWorldMatrix(), Vec4(c.r, c.g, c.b, c.a),
                      lit ? 1.0f : 0.0f};
    ++out.objectCount;
    // Each see-through object gets a batch of its own, even if it shares mesh and texture with
    // another, so that CollectDrawList can order them by depth.
    if (c.a < 1.0f) {
      out.transparent.push_back(MeshBatch{mesh, tex, unlit, worldUv, {inst}, r.castShadows});
      return;
    }
    const Key key{mesh, tex, unlit, worldUv, r.castShadows};
    // The size before the push is the index the new batch will take: with two batches present, a
    // new key maps to 2 and the push below fills opaque[2]. For a known key try_emplace changes
    // nothing and returns the stored index.
    auto [it, made] = batchIndex.try_emplace(key, out.opaque.size());
    if (made) out.opaque.push_back(MeshBatch{mesh, tex, unlit, worldUv, {}, r.castShadows});
    out.opaque[it->second].instances.push_back(inst);
  }

  void AddParticles(const ParticleSystem& ps) {
    for (const Particle& p : ps.particles()) {
      // Fade out over the last quarter of a life, so particles don't pop.
      const float left = p.lifetime > 0.0f ? 1.0f - p.age / p.lifetime : 0.0f;
      // With a lifetime of 2, age 1.5 leaves 0.25 and a fade of 1, while age 1.75 leaves 0.125 and
      // a fade of 0.5. A lifetime of zero gives 0, fully transparent.
      const float fade = std::clamp(left * 4.0f, 0.0f, 1.0f);
      out.particles.push_back(ParticleData{
          p.position, p.size, Vec4(p.color.r, p.color.g, p.color.b, p.color.a * fade)});
    }
  }

  // --- lights ---
  void FinishLights() {
    // Without settings the defaults of DrawList stand.
    if (settings != nullptr) {
      out.background = Vec4(settings->background.r, settings->background.g, settings->background.b,
                            settings->background.a);
      out.ambient = Rgb(settings->ambientLight);
      out.fog = settings->fog;
      out.fogColor = Rgb(settings->fogColor);
      out.fogDensity = settings->fogDensity;
      out.groundHeight = settings->groundHeight;
      out.depthDarkening = std::max(settings->depthDarkening, 0.0f);
    }
    if (directional != nullptr) {
      out.hasDirectional = true;
      out.lightDirection = glm::normalize(directional->transform()->forward());
      out.lightColor = Rgb(directional->color) * directional->intensity;
    }
    // Set by ReadCamera, which therefore has to run earlier.
    const Vec3 eye = out.cameraPosition;
    auto distance = [&eye](const Light* l) {
      return glm::length(l->transform()->position() - eye);
    };
    // Stable, so lights at equal distances keep their walk order and the choice below does not
    // flip between frames.
    std::stable_sort(points.begin(), points.end(),
                     [&](const Light* a, const Light* b) { return distance(a) < distance(b); });
    for (const Light* l : points) {
      // The nearest shadow-casting light becomes the main light and takes no place among the point
      // lights. Further shadow casters are handled as plain point lights.
      if (l->shadows && !out.hasMainLight) {
        const Transform* t = l->transform();
        out.hasMainLight = true;
        out.mainLight = MainLightData{t->position(),
                                      std::max(l->range, 1e-3f),
                                      Rgb(l->color) * l->intensity,
                                      glm::normalize(t->forward()),
                                      glm::normalize(t->up()),
                                      std::clamp(l->shadowAngle, 10.0f, 170.0f)};
        continue;
      }
      // The list runs from near to far, so the lights cut off by the limit are the farthest.
      if (static_cast<int>(out.pointLights.size()) == DrawList::kMaxPointLights) break;
      out.pointLights.push_back(PointLightData{
          l->transform()->position(), std::max(l->range, 1e-3f), Rgb(l->color) * l->intensity});
    }
  }
};

// --- the camera ---
void ReadCamera(DrawList& out) {
  const Camera* cam = Camera::main();
  // With no camera the view fields keep their DrawList defaults.
  if (cam == nullptr) return;
  const Transform* t = cam->transform();
  out.hasCamera = true;
  out.view = cam->worldToCameraMatrix();
  out.cameraPosition = t->position();
  out.cameraRight = t->right();
  out.cameraUp = t->up();
  // These limits repeat those in Camera::projectionMatrix; change both together, or the draw list
  // and the camera's own conversions will disagree.
  out.fieldOfView = std::clamp(cam->fieldOfView, 1e-3f, 179.0f);
  out.nearClip = std::max(cam->nearClipPlane, 1e-5f);
  out.farClip = std::max(cam->farClipPlane, out.nearClip * 1.001f);
}

}  // namespace

// Walks the scenes into `g`, or replays `cache`'s last walk when nothing it rests on changed.
struct DrawListWalk {
  static void Run(Runtime& rt, Gatherer& g, DrawListCache* cache) {
    std::vector<Scene*> scenes;
    for (const auto& scene : rt.scenes().loadedScenes())
      scenes.push_back(scene.get());
    // Goes in last, so settings and a directional light in the loaded scenes are found before
    // those of the persistent one.
    if (Scene* kept = rt.scenes().persistentScene()) scenes.push_back(kept);
    if (cache != nullptr) {
      // The highlighted object is compared because the lit flags are stored with the finds. The
      // four-iterator std::equal also compares lengths, so a scene added or removed forces a new
      // walk.
      const bool same =
          cache->valid_ && cache->structure_ == ChangeStamps::structure() &&
          cache->runtime_ == &rt && cache->highlighted_ == g.highlighted &&
          std::equal(scenes.begin(), scenes.end(), cache->scenes_.begin(), cache->scenes_.end());
      if (same) {
        g.Replay(cache->found_);
        return;
      }
      ++cache->walks_;
      // Old finds must go before recording starts, or they would be drawn again beside the new
      // ones.
      cache->found_.clear();
      g.record = &cache->found_;
    }
    for (Scene* scene : scenes) {
      for (const GameObject* root : scene->GetRootGameObjects())
        g.Walk(root, false);
    }
    if (cache != nullptr) {
      // A walk calls nothing that changes the structure; the stamp is the one it saw.
      cache->valid_ = true;
      cache->structure_ = ChangeStamps::structure();
      cache->runtime_ = &rt;
      cache->highlighted_ = g.highlighted;
      cache->scenes_.assign(scenes.begin(), scenes.end());
      g.record = nullptr;
    }
  }
};

// The order of steps matters: the camera comes first because light sorting and the depth sort
// measure from its position, and FinishLights needs the finds of the walk or replay. A null cache
// means a full walk each time.
DrawList CollectDrawList(Runtime& rt, DrawListCache* cache) {
  DrawList out;
  ReadCamera(out);
  RenderState* state = rt.FindService<RenderState>();
  Gatherer g{out, state != nullptr ? state->highlighted.get() : nullptr, {}, {}};
  DrawListWalk::Run(rt, g, cache);
  g.FinishLights();
  // Farthest first, so nearer see-through surfaces blend over farther ones.
  auto depth = [&out](const MeshBatch& b) {
    // Column 3 of the model matrix is its translation, so depth is measured to the object's
    // origin, not to its nearest surface. front() is valid because AddMesh gives each transparent
    // batch exactly one instance.
    return glm::length(Vec3(b.instances.front().model[3]) - out.cameraPosition);
  };
  std::stable_sort(out.transparent.begin(), out.transparent.end(),
                   [&](const MeshBatch& a, const MeshBatch& b) { return depth(a) > depth(b); });
  return out;
}

}  // namespace engine
