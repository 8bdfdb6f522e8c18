// BoxCollider: an oriented box around the object's centre, scaled with its transform.
#pragma once

#include <cstdint>

#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"

namespace engine {

// A Vec3 whose whole-value assignments are counted, so the collision world compares the boxes'
// shapes only after one was written instead of on every query. Assign the whole vector
// (box->size = {1, 2, 1}); a write through one coordinate (size.x = 2) goes unnoticed.
class ShapeVec3 : public Vec3 {
 public:
  explicit ShapeVec3(const Vec3& v) : Vec3(v) {}
  ShapeVec3(const ShapeVec3& other) : Vec3(other) {}
  ShapeVec3& operator=(const Vec3& v) {
    Vec3::operator=(v);
    ++writes_;
    return *this;
  }
  ShapeVec3& operator=(const ShapeVec3& v) { return *this = static_cast<const Vec3&>(v); }
  // Grows with every assignment to any box's centre or size.
  static std::uint64_t writes() { return writes_; }

 private:
  static inline std::uint64_t writes_ = 0;
};

template <>
struct FieldCodec<ShapeVec3> {
  static void Load(ShapeVec3& v, const Json& j, LoadContext& ctx) {
    Vec3 value{0.0f};
    VecCodec<3>::Load(value, j, ctx);
    v = value;
  }
  static Json Save(const ShapeVec3& v) { return VecCodec<3>::Save(static_cast<const Vec3&>(v)); }
  static void Copy(const ShapeVec3& src, ShapeVec3& dst, const CloneMap&) { dst = src; }
};

class BoxCollider : public Collider {
 public:
  static void Describe(FieldBuilder<BoxCollider>& f);  // fields as scene files name them
  ShapeVec3 center{Vec3(0.0f)};                        // local
  ShapeVec3 size{Vec3(1.0f)};                          // local edge lengths

  ColliderShape shape() const override {
    ColliderShape s;
    s.type = ColliderShape::Type::Box;
    s.center = center;
    s.size = size;
    return s;
  }
};

}  // namespace engine
