// The routine bodies behind TimeManager's and CoroutineMgr's delays, shared so that the spare
// host never has to create the timer service just to build a routine.
#pragma once

#include <functional>

#include "engine/core/routine.h"

namespace delay_routines {

// Waits `time` seconds of game time, then runs `action` when it is set.
engine::Routine AfterSeconds(float time, std::function<void()> action);
// Waits until the end of the frame it starts in, then runs `action` when it is set.
engine::Routine AtEndOfFrame(std::function<void()> action);

}  // namespace delay_routines
