/*
 * Keeps pixels as four bytes each in RGBA order, filled with one colour or decoded from an image
 * by stb_image, and wraps textures in sprites. File bytes go through LoadFile to Decode, and both
 * report failure as null with a message in `error`. RegisterImageLoaders offers that path to
 * Resources, for textures and sprites alike.
 */
#include "engine/assets/texture.h"

#include <stb_image.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/file_bytes.h"
#include "engine/core/resources.h"

namespace engine {
namespace {

// Rounds to nearest, so 0.5 becomes 127.5 and then 128. Without the clamp, 1.2 would give 306 and
// wrap to 50.
std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Texture2D::Texture2D(int width, int height, Color fill)
    : width_(std::max(0, width)), height_(std::max(0, height)) {
  // Widened before multiplying, so a large image can't overflow int.
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x)
      SetPixel(x, y, fill);
  }
}

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  // Rows lie one after another: in a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 =
  // 36.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                         static_cast<std::size_t>(x)) *
                        4;
  auto unit = [](std::uint8_t b) { return static_cast<float>(b) / 255.0f; };
  return {unit(pixels_[i]), unit(pixels_[i + 1]), unit(pixels_[i + 2]), unit(pixels_[i + 3])};
}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                         static_cast<std::size_t>(x)) *
                        4;
  pixels_[i] = ToByte(c.r);
  pixels_[i + 1] = ToByte(c.g);
  pixels_[i + 2] = ToByte(c.b);
  pixels_[i + 3] = ToByte(c.a);
  // Counts the writes that land; one outside the texture returns earlier and leaves the version
  // alone.
  ++version_;
}

std::unique_ptr<Texture2D> Texture2D::Decode(std::span<const std::uint8_t> bytes,
                                             std::string& error) {
  // stb_image takes the length as an int, so a longer buffer is refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    error = "no image data";
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds, so the size below uses 4 and
  // not `channels`.
  stbi_uc* data =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (data == nullptr) {
    error = std::string("not an image (") + stbi_failure_reason() + ")";
    return nullptr;
  }
  auto tex = std::make_unique<Texture2D>();
  tex->width_ = w;
  tex->height_ = h;
  tex->pixels_.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return tex;
}

std::unique_ptr<Texture2D> Texture2D::LoadFile(const std::string& file, std::string& error) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(file);
  if (!bytes) {
    error = "can't be opened";
    return nullptr;
  }
  return Decode(*bytes, error);
}

// A null texture is allowed and leaves the rect at its default.
std::unique_ptr<Sprite> Sprite::Create(Texture2D* texture) {
  auto s = std::make_unique<Sprite>();
  s->texture = texture;
  if (texture != nullptr) {
    s->rect = {0.0f, 0.0f, static_cast<float>(texture->width()),
               static_cast<float>(texture->height())};
  }
  return s;
}

std::unique_ptr<Sprite> Sprite::CreateOwning(std::unique_ptr<Texture2D> texture) {
  // Reads the pointer before the move; the texture's address doesn't change, so `texture` stays
  // valid while `owned_` keeps it alive.
  auto s = Create(texture.get());
  s->owned_ = std::move(texture);
  return s;
}

void RegisterImageLoaders() {
  // Both types register the same suffixes, so the type asked for decides the loader.
  const std::vector<std::string> suffixes = {".png", ".jpg", ".jpeg"};
  Resources::RegisterLoader(typeid(Texture2D), suffixes,
                            [](const std::string& file) -> std::unique_ptr<Asset> {
                              std::string error;
                              return Texture2D::LoadFile(file, error);
                            });
  Resources::RegisterLoader(typeid(Sprite), suffixes,
                            [](const std::string& file) -> std::unique_ptr<Asset> {
                              std::string error;
                              auto tex = Texture2D::LoadFile(file, error);
                              if (!tex) return nullptr;
                              return Sprite::CreateOwning(std::move(tex));
                            });
}

}  // namespace engine
