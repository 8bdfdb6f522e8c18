/*
 * Turns a state's playing time into a value in two steps: ClipTime maps the time into the clip,
 * then Sample reads a curve there. Both rely on keys in time order, since they take the last key
 * as the latest.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vec3 AnimationCurve::Sample(float time) const {
  if (keys.empty()) return Vec3(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // First key after `time`; the one before it starts the segment.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey& k) { return t < k.time; });
  auto prev = next - 1;
  const float span = next->time - prev->time;
  if (span <= 0.0f) return next->value;
  return glm::mix(prev->value, next->value, (time - prev->time) / span);
}

float AnimationClip::Duration() const {
  if (length > 0.0f) return length;
  float last = 0.0f;
  for (const AnimationCurve& c : curves) {
    if (!c.keys.empty()) last = std::max(last, c.keys.back().time);
  }
  return last;
}

float AnimationClip::ClipTime(double time) const {
  const auto d = static_cast<double>(Duration());
  if (d <= 0.0) return 0.0f;
  if (!loop) return static_cast<float>(std::min(time, d));
  // fmod keeps the sign of its dividend, so time run backwards needs the shift: with d = 2, -0.5
  // stays -0.5 and then becomes 1.5.
  double t = std::fmod(time, d);
  if (t < 0.0) t += d;
  return static_cast<float>(t);
}

}  // namespace engine
