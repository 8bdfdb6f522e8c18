/*
 * Each helper starts an engine tween, moves the caller's callback into its completion and hands
 * back the tween. They differ in the property they animate and in whether they override the
 * default easing.
 */
#include "tools/motion/motion_tool.h"

#include <utility>

#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"

// The default easing of these helpers is the tween library's own (kDefaultEase); snapping stays
// off, so positions move smoothly between whole units.

engine::Tween MotionTool::MoveToX(engine::Transform* target, float dis, float time,
                                  std::function<void()> cb) {
  return engine::DOLocalMoveX(target, dis, time).OnComplete(std::move(cb));
}

engine::Tween MotionTool::MoveTo(engine::Transform* target, const engine::Vec3& pos, float time,
                                 std::function<void()> cb) {
  return engine::DOLocalMove(target, pos, time)
      .SetEase(engine::Ease::Linear)
      .OnComplete(std::move(cb));
}

engine::Tween MotionTool::MoveAndRotate(engine::Transform* target, const engine::Vec3& pos,
                                        const engine::Vec3& eur, float time,
                                        std::function<void()> cb) {
  // The handle of the rotation is not kept, so the caller can reach only the move through the
  // returned tween. Both get the same duration.
  engine::DORotate(target, eur, time);
  return engine::DOLocalMove(target, pos, time)
      .SetEase(engine::Ease::Linear)
      .OnComplete(std::move(cb));
}

engine::Tween MotionTool::RotateZ(engine::Transform* target, float angle, float time,
                                  std::function<void()> cb) {
  // X and Y are targets too, not left alone: with angle 90, a target tilted to (30, 0, 0) ends at
  // (0, 0, 90).
  return engine::DOLocalRotate(target, engine::Vec3(0.0f, 0.0f, angle), time)
      .OnComplete(std::move(cb));
}
