// TimeManager: the one timer service of the game. Every delayed step goes through it: a callback
// after some seconds of game time (a routine, or a reactive one-shot timer), a callback at the
// end of the frame, and the HUD's on-screen countdown.
//
// Rules the game relies on:
//   - Routines run on the TimeManager's own object and reactive timers are bound to its
//     lifetime: destroying that object drops every pending delay and countdown; none runs late.
//   - "Due" is the first frame in which the time has passed, never the frame of the call:
//     DelayCallBack(0, a) and DelayAction(0, a) run `a` in the next frame.
//   - The service does not survive a scene change; one made by Instance() belongs to the scene
//     active at that moment.
//   - Empty actions are allowed for the routine forms (the wait happens, nothing runs);
//     DelayAction, the countdown and the static Timer expect a callback (an empty one is skipped
//     rather than thrown on, so a caller's slip never ends a frame).
//
// Main thread only.
#pragma once

#include <functional>

#include "engine/core/routine.h"
#include "framework/core/mono_sigleton.h"

namespace engine {
class Text;
}

class TimeManager : public MonoSigleton<TimeManager> {
 public:
  static constexpr const char* kTypeName = "TimeManager";

  // Runs WaitForSecondsAction(time, action) on this object.
  void DelayCallBack(float time, std::function<void()> action);
  // Not started: waits `time` seconds of game time, then runs `action` when it is set.
  engine::Routine WaitForSecondsAction(float time, std::function<void()> action);
  // Runs WaitForEndOfFrameAction(action) on this object.
  void DelayForEndOfFrameAction(std::function<void()> action);
  // Not started: waits until the end of the frame it starts in, then runs `action` when set.
  engine::Routine WaitForEndOfFrameAction(std::function<void()> action);
  // Not started: waits `Seconds`, then runs `callback`.
  static engine::Routine Timer(float Seconds, std::function<void()> callback);

  // One-shot reactive timer bound to this object: `CallBack` runs once after `Delay` seconds.
  void DelayAction(float Delay, std::function<void()> CallBack);
  // Countdown from `totalTime` seconds on a one-second interval: every tick writes the remaining
  // time to `timeTxt` as "MM:SS"; at zero `action` runs once and the ticking stops. Nothing is
  // written before the first tick. A widget destroyed meanwhile is skipped; the count goes on.
  void Timer(engine::Text* timeTxt, int totalTime, std::function<void()> action);

 protected:
  void OnInstanceAwake() override;
};
