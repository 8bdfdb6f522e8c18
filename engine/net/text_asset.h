// TextAsset: a piece of text (or any bytes) shipped as an asset, e.g. inside an asset bundle.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "engine/core/asset.h"

namespace engine {

class TextAsset : public Asset {
 public:
  TextAsset() = default;
  explicit TextAsset(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  std::span<const std::uint8_t> bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size()};
  }

 private:
  std::string text_;
};

}  // namespace engine
