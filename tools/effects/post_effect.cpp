/*
 * Enabling registers a callback with the current render state, and disabling removes it by the id
 * kept in effect_. In between, the renderer calls OnRenderImage, which either returns the material
 * with fresh values or null.
 */
#include "tools/effects/post_effect.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/render_state.h"

const engine::Material* PostEffect::OnRenderImage() {
  // Looked up on each call, so a camera that is disabled or removed later takes effect without
  // registering again.
  const auto* camera = gameObject()->GetComponent<engine::Camera>();
  if (camera == nullptr || !camera->isActiveAndEnabled()) return nullptr;
  engine::Material* m = briSatConMaterial.get();
  if (m == nullptr) {
    engine::Log::Warning(kNoMaterialWarning);
    return nullptr;
  }
  m->SetFloat("_Brightness", brightness);
  m->SetFloat("_Saturation", saturation);
  m->SetFloat("_Contrast", contrast);
  return m;
}

void PostEffect::OnEnable() {
  if (effect_ != 0) return;
  // The renderer holds the callback only while we are enabled, so `this` outlives it.
  effect_ = engine::RenderState::Current().AddImageEffect([this] { return OnRenderImage(); });
}

void PostEffect::OnDisable() {
  if (effect_ == 0) return;
  // On shutdown the runtime or its render state may already be gone; then there is nothing to
  // unregister from, and just the id is cleared.
  if (engine::Runtime::HasCurrent()) {
    if (auto* state = engine::Runtime::Current().FindService<engine::RenderState>())
      state->RemoveImageEffect(effect_);
  }
  effect_ = 0;
}

// --- fields ---

void PostEffect::Describe(engine::FieldBuilder<PostEffect>& f) {
  f("briSatConShader", &PostEffect::briSatConShader);
  f("briSatConMaterial", &PostEffect::briSatConMaterial);
  f("brightness", &PostEffect::brightness);
  f("saturation", &PostEffect::saturation);
  f("contrast", &PostEffect::contrast);
}
