// Images: RGBA8 pixels decoded from PNG or JPEG files or bytes, and sprites that show a texture
// (or a part of it).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"

namespace engine {

class Texture2D : public Asset {
 public:
  Texture2D() = default;
  Texture2D(int width, int height, Color fill = Color::White());

  int width() const { return width_; }
  int height() const { return height_; }
  // Rows from the top, four bytes a pixel (R, G, B, A).
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  // Grows whenever the pixels change, so a renderer knows to upload them again.
  std::uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

  // Decodes PNG, JPEG, BMP, TGA or GIF bytes; none (with `error` set) when they are not an image.
  static std::unique_ptr<Texture2D> Decode(std::span<const std::uint8_t> bytes, std::string& error);
  static std::unique_ptr<Texture2D> LoadFile(const std::string& file, std::string& error);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

// A texture, or a rectangle of it, to draw on a UI image.
class Sprite : public Asset {
 public:
  Ref<Texture2D> texture;
  Vec4 rect{0.0f};         // x, y, width, height in pixels of the texture
  Vec2 pivot{0.5f, 0.5f};  // 0..1 within the rectangle

  // A sprite showing the whole texture.
  static std::unique_ptr<Sprite> Create(Texture2D* texture);
  // A sprite that owns its texture (loaded from a file or downloaded).
  static std::unique_ptr<Sprite> CreateOwning(std::unique_ptr<Texture2D> texture);

 private:
  std::unique_ptr<Texture2D> owned_;
};

// Makes "Icons/Roll" load Icons/Roll.png (or .jpg) as a Texture2D or a Sprite.
void RegisterImageLoaders();

}  // namespace engine
