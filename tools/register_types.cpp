/*
 * Registers the framework's types first, then each tool component under the name scenes use for
 * it. A component passes its static Describe as the field callback, while GyroTool needs a lambda
 * because its DescribeFields is a template.
 */
#include "tools/register_types.h"

#include "engine/core/type_registry.h"
#include "framework/register_types.h"
#include "tools/buttons/btn_tools.h"
#include "tools/drag/drag_in.h"
#include "tools/drag/drag_out.h"
#include "tools/drag/drag_tool.h"
#include "tools/effects/post_effect.h"
#include "tools/motion/frame_ani.h"
#include "tools/motion/gyro_tool.h"
#include "tools/motion/rig_ani_play.h"

void RegisterToolTypes() {
  RegisterFrameworkTypes();
  engine::TypeRegistry& r = engine::TypeRegistry::Global();
  // motion
  r.Register<GyroTool>("GyroTool", [](auto& f) { GyroTool::DescribeFields(f); });
  // The name string is what scene content refers to, so changing it breaks scenes that use the old
  // one.
  r.Register<FrameAni>("FrameAni", &FrameAni::Describe);
  r.Register<RigAniPlay>("RigAniPlay", &RigAniPlay::Describe);
  // buttons, drag and drop, effects
  r.Register<BtnTools>("BtnTools", &BtnTools::Describe);
  r.Register<DragIn>("DragIn", &DragIn::Describe);
  r.Register<DragOut>("DragOut", &DragOut::Describe);
  r.Register<DragTool>("DragTool", &DragTool::Describe);
  r.Register<PostEffect>("PostEffect", &PostEffect::Describe);
}
