/*
 * Binds a raw image's texture and uvRect members to same-named file fields.
 */
#include "engine/ui/raw_image.h"

#include "engine/core/type_registry.h"

namespace engine {

// --- fields ---

void RawImage::Describe(FieldBuilder<RawImage>& f) {
  f("texture", &RawImage::texture);
  f("uvRect", &RawImage::uvRect);
}

}  // namespace engine
