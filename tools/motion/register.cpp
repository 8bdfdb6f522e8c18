/*
 * Registers the motion components with their scene fields. GyroTool lists its own through
 * DescribeFields because its distance member is private; the other two have public fields, which
 * the lambdas here can name directly.
 */
#include "tools/motion/register.h"

#include "engine/core/type_registry.h"
#include "tools/motion/frame_ani.h"
#include "tools/motion/gyro_tool.h"
#include "tools/motion/rig_ani_play.h"

void RegisterMotionTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Global();
  r.Register<GyroTool>("GyroTool", [](auto& f) { GyroTool::DescribeFields(f); });
  r.Register<FrameAni>("FrameAni", [](auto& f) {
    f("m_sprites", &FrameAni::m_sprites);
    f("isStart", &FrameAni::isStart);
    f("m_timePerFrame", &FrameAni::m_timePerFrame);
  });
  r.Register<RigAniPlay>("RigAniPlay", [](auto& f) {
    f("RigAni", &RigAniPlay::RigAni);
    f("Aniname", &RigAniPlay::Aniname);
  });
}
