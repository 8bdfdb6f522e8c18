/*
 * Registers PostEffect with the global type registry, pairing five field names with members; a
 * name changed here no longer matches data saved under the old one.
 */
#include "tools/device/register.h"

#include "engine/core/type_registry.h"
#include "tools/device/post_effect.h"

void RegisterDeviceTools() {
  engine::TypeRegistry& r = engine::TypeRegistry::Global();
  r.Register<PostEffect>("PostEffect", [](auto& f) {
    f("briSatConShader", &PostEffect::briSatConShader);
    f("briSatConMaterial", &PostEffect::briSatConMaterial);
    f("brightness", &PostEffect::brightness);
    f("saturation", &PostEffect::saturation);
    f("contrast", &PostEffect::contrast);
  });
}
