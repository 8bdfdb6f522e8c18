// Tweens of a transform's placement, DOTween style: DOMove(transform, end, seconds). Each starts
// from the transform's placement when the tween first plays and dies with the transform's
// object. A null transform logs a warning and gives an empty handle (which does nothing, so
// its completion never runs).
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {

class Transform;

// Position, world or local; the one-axis forms leave the other axes as they are at each step.
Tween DOMove(Transform* target, const Vec3& end, float duration);
Tween DOLocalMove(Transform* target, const Vec3& end, float duration);
Tween DOMoveX(Transform* target, float end, float duration);
Tween DOMoveY(Transform* target, float end, float duration);
Tween DOMoveZ(Transform* target, float end, float duration);
Tween DOLocalMoveX(Transform* target, float end, float duration);
Tween DOLocalMoveY(Transform* target, float end, float duration);
Tween DOLocalMoveZ(Transform* target, float end, float duration);

// Rotation to Euler angles (degrees), world or local, the shortest way (350 to 10 turns +20).
Tween DORotate(Transform* target, const Vec3& endEuler, float duration);
Tween DOLocalRotate(Transform* target, const Vec3& endEuler, float duration);

// Local scale.
Tween DOScale(Transform* target, const Vec3& end, float duration);
Tween DOScale(Transform* target, float end, float duration);

enum class PathType {
  Linear,      // straight segments between the points
  CatmullRom,  // a smooth curve through the points
};

// World position along a path that starts where the transform stands and passes through every
// point in order, at an even speed along its length (the ease shapes progress along the
// length). `resolution` is the number of samples per segment used to measure a curved path;
// straight segments are exact. The orientation is left alone.
Tween DOPath(Transform* target, std::vector<Vec3> points, float duration,
             PathType type = PathType::Linear, int resolution = 10);

}  // namespace engine
