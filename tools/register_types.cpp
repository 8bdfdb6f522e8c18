#include "tools/register_types.h"

#include "tools/buttons/register.h"
#include "tools/drag/register.h"
#include "tools/effects/register.h"
#include "tools/motion/register.h"

// Each tool that scene files name registers here.
void RegisterToolTypes() {
  RegisterMotionTypes();  // GyroTool, FrameAni, RigAniPlay
  RegisterButtonTools();
  RegisterDragTypes();    // DragIn, DragOut, DragTool
  RegisterEffectTools();  // PostEffect
}
