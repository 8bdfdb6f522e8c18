// BoxCollider: an oriented box around the object's centre, scaled with its transform.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  static void Describe(FieldBuilder<BoxCollider>& f);  // fields as scene files name them
  Vec3 center{0.0f};                                   // local
  Vec3 size{1.0f};                                     // local edge lengths

  ColliderShape shape() const override {
    ColliderShape s;
    s.type = ColliderShape::Type::Box;
    s.center = center;
    s.size = size;
    return s;
  }
};

}  // namespace engine
