/*
 * Binds the scene name "PostEffect" to its class and lists the fields a scene may set, through a
 * generic lambda that accepts the registry's field visitor.
 */
#include "tools/effects/register.h"

#include "engine/core/type_registry.h"
#include "tools/effects/post_effect.h"

void RegisterEffectTools() {
  engine::TypeRegistry& r = engine::TypeRegistry::Global();
  r.Register<PostEffect>("PostEffect", [](auto& f) {
    f("briSatConShader", &PostEffect::briSatConShader);
    f("briSatConMaterial", &PostEffect::briSatConMaterial);
    f("brightness", &PostEffect::brightness);
    f("saturation", &PostEffect::saturation);
    f("contrast", &PostEffect::contrast);
  });
}
