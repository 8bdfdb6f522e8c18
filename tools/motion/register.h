// Registers the motion helpers' components (GyroTool, FrameAni, RigAniPlay) with the engine's
// type registry. Idempotent; tools/register_types.cpp calls it, tests may too.
#pragma once

void RegisterMotionTypes();
