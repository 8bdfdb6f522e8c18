// RawImage: a graphic that shows a texture as it is (downloaded pictures, render targets), or a
// part of it chosen by uvRect (0..1 of the texture).
#pragma once

#include "engine/assets/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

class RawImage final : public Graphic {
 public:
  static void Describe(FieldBuilder<RawImage>& f);  // fields as scene files name them
  Ref<Texture2D> texture;
  Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height
};

}  // namespace engine
