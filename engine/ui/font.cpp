/*
 * Binds the "file" key of stored fonts to the face name.
 */
#include "engine/ui/font.h"

#include "engine/core/type_registry.h"

namespace engine {

// --- fields ---

void Font::Describe(FieldBuilder<Font>& f) {
  f("file", &Font::file);
}

}  // namespace engine
