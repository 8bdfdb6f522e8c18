// Sections: animators (move, rotate, scale, path), factories.
#include "engine/tween/transform_tweens.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// The animators hold a plain pointer: the tween dies with the transform's object and never
// applies a value after that.

class MoveAnimator final : public TweenAnimator {
 public:
  // axis -1 moves all three; 0, 1, 2 only x, y or z.
  MoveAnimator(Transform* t, bool world, int axis, const Vec3& end)
      : t_(t), world_(world), axis_(axis), end_(end) {}
  // Reads the start in the same space that Apply writes, and must run before the first Apply, or
  // the move would begin at the origin.
  void Capture() override { start_ = Get(); }
  void Apply(float k, bool snapping) override {
    Vec3 v = tween_detail::Lerp(start_, end_, k);
    if (snapping) v = glm::round(v);
    // The other two axes are read afresh on each call, so separate tweens can drive x, y and z of
    // one transform at once. With the transform at (1, 2, 3), axis 1 and v.y = 5, the result is
    // (1, 5, 3).
    if (axis_ >= 0) {
      Vec3 now = Get();
      now[axis_] = v[axis_];
      v = now;
    }
    if (world_) {
      t_->SetPosition(v);
    } else {
      t_->SetLocalPosition(v);
    }
  }

 private:
  Vec3 Get() const { return world_ ? t_->position() : t_->localPosition(); }
  Transform* t_;
  bool world_;
  int axis_;
  Vec3 start_{0.0f};
  Vec3 end_;
};

// Turns between two quaternions. The end angles are converted once, in the constructor, so full
// extra turns in them are lost and the object does not spin round for them.
class RotateAnimator final : public TweenAnimator {
 public:
  RotateAnimator(Transform* t, bool world, const Vec3& endEuler)
      : t_(t), world_(world), end_(RotationFromEuler(endEuler)) {}
  void Capture() override { start_ = world_ ? t_->rotation() : t_->localRotation(); }
  // Snapping is ignored, since rounding quaternion components would not give a useful rotation.
  // Normalizing removes the small length error that interpolation leaves.
  void Apply(float k, bool) override {
    // slerp turns through the smaller angle between the two orientations.
    const Quat q = glm::normalize(glm::slerp(start_, end_, k));
    if (world_) {
      t_->SetRotation(q);
    } else {
      t_->SetLocalRotation(q);
    }
  }

 private:
  Transform* t_;
  bool world_;
  Quat start_{kIdentityRotation};
  Quat end_;
};

class ScaleAnimator final : public TweenAnimator {
 public:
  ScaleAnimator(Transform* t, const Vec3& end) : t_(t), end_(end) {}
  void Capture() override { start_ = t_->localScale(); }
  void Apply(float k, bool snapping) override {
    const Vec3 v = tween_detail::Lerp(start_, end_, k);
    // Snapping rounds the scale itself to whole numbers, so a component of 0.4 becomes 0.
    t_->SetLocalScale(snapping ? glm::round(v) : v);
  }

 private:
  Transform* t_;
  Vec3 start_{1.0f};
  Vec3 end_;
};

// Moves in world space at near constant speed along the path. Capture builds a table of distances,
// and Apply treats k as a share of the total length, which At turns back into a segment and a
// curve parameter.
class PathAnimator final : public TweenAnimator {
 public:
  // A resolution below 1 would leave a curved path with only its first sample, and At would then
  // jump straight to the last point.
  PathAnimator(Transform* t, std::vector<Vec3> points, PathType type, int resolution)
      : t_(t), waypoints_(std::move(points)), type_(type), resolution_(std::max(1, resolution)) {}

  // Has to run before Apply, because At reads the table built here. The current position goes in
  // first, so points_ is never empty afterwards, and clearing lets a repeated call start from a
  // new place.
  void Capture() override {
    points_.clear();
    points_.push_back(t_->position());
    points_.insert(points_.end(), waypoints_.begin(), waypoints_.end());
    Measure();
  }

  void Apply(float k, bool snapping) override {
    // Curves that overshoot, such as the Back ones, rest at the path's ends instead of leaving it.
    Vec3 p = At(std::clamp(k, 0.0f, 1.0f));
    t_->SetPosition(snapping ? glm::round(p) : p);
  }

 private:
  // A point of the length table: curve parameter u of segment seg, at `dist` along the path.
  struct Sample {
    int seg;
    float u;
    float dist;
  };

  Vec3 Point(int i) const {
    return points_[static_cast<std::size_t>(
        std::clamp(i, 0, static_cast<int>(points_.size()) - 1))];
  }

  // Gives exactly p1 at u = 0 and p2 at u = 1 apart from rounding, so neighbouring segments join
  // at the waypoints.
  Vec3 Eval(int seg, float u) const {
    const Vec3 p1 = Point(seg);
    const Vec3 p2 = Point(seg + 1);
    if (type_ == PathType::Linear) return tween_detail::Lerp(p1, p2, u);
    // Uniform Catmull-Rom; the end points stand in for the missing neighbours.
    const Vec3 p0 = Point(seg - 1);
    const Vec3 p3 = Point(seg + 2);
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
  }

  // Sums the straight chords between samples, so dist never decreases, which the binary search in
  // At relies on. Three waypoints at resolution 10 give 31 samples, counting the one at distance
  // 0.
  void Measure() {
    samples_.clear();
    samples_.push_back({0, 0.0f, 0.0f});
    const int segments = static_cast<int>(points_.size()) - 1;
    // A straight segment is covered evenly as u grows, so its end point alone is enough.
    const int steps = type_ == PathType::Linear ? 1 : resolution_;
    float dist = 0.0f;
    Vec3 prev = points_.front();
    for (int seg = 0; seg < segments; ++seg) {
      for (int s = 1; s <= steps; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(steps);
        const Vec3 p = Eval(seg, u);
        dist += glm::length(p - prev);
        prev = p;
        samples_.push_back({seg, u, dist});
      }
    }
  }

  Vec3 At(float k) const {
    const float total = samples_.back().dist;
    // The ends exactly, free of the curve's rounding.
    if (samples_.size() < 2 || total <= 0.0f || k >= 1.0f) return points_.back();
    if (k <= 0.0f) return points_.front();
    const float d = k * total;
    // Finds the first sample at or beyond d; it and the one before it bracket the wanted point.
    // Take a linear path with segments of length 3 and 1: k = 0.875 gives d = 3.5, between the
    // samples at 3 and 4, so f = 0.5.
    auto it = std::lower_bound(samples_.begin(), samples_.end(), d,
                               [](const Sample& s, float v) { return s.dist < v; });
    if (it == samples_.begin()) return Eval(0, 0.0f);
    if (it == samples_.end()) return points_.back();
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const float span = b.dist - a.dist;
    const float f = span > 0.0f ? (d - a.dist) / span : 1.0f;
    // Sample `a` then has u = 1 in the earlier segment, which is the same place as u = 0 in b's.
    // In the example above the result is the middle of segment 1.
    const float from = a.seg == b.seg ? a.u : 0.0f;  // `a` ends the previous segment
    return Eval(b.seg, from + (b.u - from) * f);
  }

  Transform* t_;
  std::vector<Vec3> waypoints_;
  PathType type_;
  int resolution_;
  std::vector<Vec3> points_;  // the start, then the waypoints
  std::vector<Sample> samples_;
};

// Common end of the factories; `what` names the caller in the log.
Tween Start(const char* what, Transform* target, float duration,
            std::unique_ptr<TweenAnimator> animator) {
  // The animator already exists by now and may hold the null pointer, which does no harm because
  // the constructors only store it. The caller gets an empty Tween.
  if (target == nullptr) {
    Log::Warning(std::string(what) + " on no transform: nothing is tweened");
    return {};
  }
  return StartTween(target, duration, std::move(animator));
}

Tween Move(const char* what, Transform* t, bool world, int axis, const Vec3& end, float duration) {
  return Start(what, t, duration, std::make_unique<MoveAnimator>(t, world, axis, end));
}

// The two zero components never reach the transform, as MoveAnimator copies only the chosen axis.
Vec3 OnAxis(int axis, float v) {
  Vec3 out{0.0f};
  out[axis] = v;
  return out;
}

}  // namespace

Tween DOMove(Transform* target, const Vec3& end, float duration) {
  return Move("DOMove", target, true, -1, end, duration);
}
Tween DOLocalMove(Transform* target, const Vec3& end, float duration) {
  return Move("DOLocalMove", target, false, -1, end, duration);
}
Tween DOMoveX(Transform* target, float end, float duration) {
  return Move("DOMoveX", target, true, 0, OnAxis(0, end), duration);
}
Tween DOMoveY(Transform* target, float end, float duration) {
  return Move("DOMoveY", target, true, 1, OnAxis(1, end), duration);
}
Tween DOMoveZ(Transform* target, float end, float duration) {
  return Move("DOMoveZ", target, true, 2, OnAxis(2, end), duration);
}
Tween DOLocalMoveX(Transform* target, float end, float duration) {
  return Move("DOLocalMoveX", target, false, 0, OnAxis(0, end), duration);
}
Tween DOLocalMoveY(Transform* target, float end, float duration) {
  return Move("DOLocalMoveY", target, false, 1, OnAxis(1, end), duration);
}
Tween DOLocalMoveZ(Transform* target, float end, float duration) {
  return Move("DOLocalMoveZ", target, false, 2, OnAxis(2, end), duration);
}

Tween DORotate(Transform* target, const Vec3& endEuler, float duration) {
  return Start("DORotate", target, duration,
               std::make_unique<RotateAnimator>(target, true, endEuler));
}
Tween DOLocalRotate(Transform* target, const Vec3& endEuler, float duration) {
  return Start("DOLocalRotate", target, duration,
               std::make_unique<RotateAnimator>(target, false, endEuler));
}

Tween DOScale(Transform* target, const Vec3& end, float duration) {
  return Start("DOScale", target, duration, std::make_unique<ScaleAnimator>(target, end));
}
// Uses the same end value for all three axes.
Tween DOScale(Transform* target, float end, float duration) {
  return DOScale(target, Vec3(end), duration);
}

// The points are world positions without the start, which Capture adds. An empty list holds the
// target at its captured position.
Tween DOPath(Transform* target, std::vector<Vec3> points, float duration, PathType type,
             int resolution) {
  return Start("DOPath", target, duration,
               std::make_unique<PathAnimator>(target, std::move(points), type, resolution));
}

}  // namespace engine
