// Rect: an axis-aligned rectangle by its lower-left corner and size, in UI units. Y grows up,
// as in screen pixels (origin bottom-left).
#pragma once

#include "engine/core/math.h"

namespace engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  Rect() = default;
  Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  Rect(const Vec2& position, const Vec2& size) : Rect(position.x, position.y, size.x, size.y) {}

  Vec2 position() const { return {x, y}; }
  Vec2 size() const { return {width, height}; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }

  // Lower and left edges belong to the rectangle, upper and right edges to its neighbours, so
  // two rectangles side by side never both take a point.
  bool Contains(const Vec2& p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
