#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {

// The enabled canvases of a runtime, in the order they were enabled. It also brings the UI up
// to date just before rendering, after the frame's updates and tweens have moved things.
class CanvasRegistry final : public RuntimeService {
 public:
  explicit CanvasRegistry(Runtime& rt) : rt_(rt) {
    hook_ = rt.AddHook(
        Runtime::Phase::Render, [] { Canvas::ForceUpdateCanvases(); }, 5);
  }
  ~CanvasRegistry() override { rt_.RemoveHook(hook_); }
  CanvasRegistry(const CanvasRegistry&) = delete;
  CanvasRegistry& operator=(const CanvasRegistry&) = delete;

  std::vector<Canvas*> canvases;
  // What the last walk below the root canvases found, valid while the structure stamp it was
  // taken at stands (nothing was destroyed or moved in the hierarchy since).
  std::vector<Selectable*> selectables;
  std::uint64_t walked_at = ~std::uint64_t{0};

 private:
  Runtime& rt_;
  int hook_ = 0;
};

CanvasRegistry* Registry() {
  return Runtime::HasCurrent() ? Runtime::Current().FindService<CanvasRegistry>() : nullptr;
}

bool NestedCanvasHidden(const GameObject* go) {
  const Canvas* c = go->GetComponent<Canvas>();
  return c != nullptr && !c->enabled();
}

// Brings the rectangles below `go` up to date and lists its active controls.
void UpdateSubtree(GameObject* go, std::vector<Selectable*>& selectables) {
  if (!go->activeInHierarchy()) return;
  for (std::size_t i = 0; i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    if (auto* r = ComponentCast<RectTransform>(c)) {
      r->Sync();
    } else if (auto* s = ComponentCast<Selectable>(c)) {
      selectables.push_back(s);
    }
  }
  for (const auto& child : go->transform()->children())
    UpdateSubtree(child.get(), selectables);
}

void CollectGraphics(const GameObject* go, bool isRoot, std::vector<Graphic*>& out) {
  if (!go->activeInHierarchy()) return;
  if (!isRoot && NestedCanvasHidden(go)) return;
  for (const auto& c : go->components()) {
    if (auto* g = ComponentCast<Graphic>(c.get()); g != nullptr && g->enabled()) out.push_back(g);
  }
  for (const auto& child : go->transform()->children())
    CollectGraphics(child.get(), false, out);
}

}  // namespace

float Canvas::ScaleFactorFor(ScaleMode mode, const Vec2& screen, const Vec2& reference, float match,
                             float constant) {
  if (mode == ScaleMode::ConstantPixelSize) return constant > 0.0f ? constant : 1.0f;
  if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) {
    return 1.0f;
  }
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  const float t = std::clamp(match, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * t);
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
    const Canvas* c = t->gameObject()->GetComponent<Canvas>();
    if (c != nullptr && c->enabled()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (const Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
    Canvas* c = t->gameObject()->GetComponent<Canvas>();
    if (c != nullptr && c->enabled()) root = c;
  }
  return root;
}

RectTransform* Canvas::rectTransform() const {
  return RectTransform::Ensure(gameObject());
}

const std::vector<Graphic*>& Canvas::GraphicsInDrawOrder() const {
  const std::uint64_t now = ChangeStamps::structure();
  if (graphics_at_ != now) {
    graphics_.clear();
    CollectGraphics(gameObject(), true, graphics_);
    graphics_at_ = now;
  }
  return graphics_;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
  std::vector<Canvas*> out;
  if (CanvasRegistry* reg = Registry()) {
    for (Canvas* c : reg->canvases) {
      if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

void Canvas::ForceUpdateCanvases() {
  CanvasRegistry* reg = Registry();
  if (reg == nullptr) return;
  const std::vector<Canvas*> roots = RootCanvasesInDrawOrder();
  // Placing the canvases changes nothing but their own placement and size (no component code
  // runs), so the list stays good.
  for (Canvas* c : roots)
    c->Place();
  if (reg->walked_at != ChangeStamps::structure()) {
    // Syncing rectangles moves transforms only: the stamp taken after the walk holds.
    reg->selectables.clear();
    for (Canvas* c : roots)
      UpdateSubtree(c->gameObject(), reg->selectables);
    reg->walked_at = ChangeStamps::structure();
  }
  // Every control, each time: a canvas group above may have been switched, and a control's
  // colours may have been written. Showing a state runs no component code.
  for (Selectable* s : reg->selectables) {
    if (s->isActiveAndEnabled()) s->UpdateVisualState();
  }
}

void Canvas::Awake() {
  RectTransform::Ensure(gameObject());
}

void Canvas::OnEnable() {
  Runtime& rt = Runtime::Current();
  rt.Service<CanvasRegistry>().canvases.push_back(this);
  // A canvas on screen takes the pointer.
  rt.Service<EventSystem>();
  if (isRootCanvas()) Place();
}

void Canvas::OnDisable() {
  if (CanvasRegistry* reg = Registry()) std::erase(reg->canvases, this);
}

void Canvas::Place() {
  const Vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  scale_factor_ = ScaleFactorFor(uiScaleMode, screen, referenceResolution, matchWidthOrHeight,
                                 constantScaleFactor);
  RectTransform* r = RectTransform::Ensure(gameObject());
  r->DriveAsCanvas(screen / scale_factor_);
  Transform* t = transform();
  const Vec3 centre(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
  if (!ApproxEqual(t->position(), centre, 1e-5f)) t->SetPosition(centre);
  if (!SameRotation(t->rotation(), kIdentityRotation)) t->SetRotation(kIdentityRotation);
  Vec3 scale(scale_factor_);
  if (const Transform* parent = t->parent()) {
    const Vec3 ps = parent->lossyScale();
    auto d = [](float a, float b) { return b == 0.0f ? a : a / b; };
    scale = Vec3(d(scale.x, ps.x), d(scale.y, ps.y), d(scale.z, ps.z));
  }
  if (!ApproxEqual(t->localScale(), scale, 1e-6f)) t->SetLocalScale(scale);
}

// --- fields ---

void Canvas::Describe(FieldBuilder<Canvas>& f) {
  f("sortingOrder", &Canvas::sortingOrder);
  f("uiScaleMode", &Canvas::uiScaleMode);
  f("referenceResolution", &Canvas::referenceResolution);
  f("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  f("constantScaleFactor", &Canvas::constantScaleFactor);
}

}  // namespace engine
