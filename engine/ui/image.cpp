/*
 * Keeps a set fill share within 0..1 (1.5 becomes 1) and leaves the rectangle alone without an
 * active sprite.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace engine {

void Image::SetFillAmount(float amount) {
  fill_amount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
  const Sprite* s = activeSprite();
  if (s == nullptr) return;
  rectTransform()->SetSizeDelta(Vec2(s->rect.z, s->rect.w));
}

}  // namespace engine
