#include "framework/timers/time_manager.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/object.h"
#include "engine/rx/disposable.h"
#include "engine/rx/observable.h"
#include "engine/ui/text.h"
#include "framework/timers/delay_routines.h"
#include "framework/timers/time_format.h"

namespace {

// One running countdown, owned by its tick handler. The handler also reaches the record's own
// subscription; the reactive scheduler releases handlers on disposal, which breaks that cycle.
struct Countdown {
  std::int32_t totalTime = 0;
  engine::Ref<engine::Text> timeTxt;
  std::function<void()> action;
  engine::Disposable subscription;
};

}  // namespace

void TimeManager::OnInstanceAwake() {
}

void TimeManager::DelayCallBack(float time, std::function<void()> action) {
  StartCoroutine(WaitForSecondsAction(time, std::move(action)));
}

engine::Routine TimeManager::WaitForSecondsAction(float time, std::function<void()> action) {
  return delay_routines::AfterSeconds(time, std::move(action));
}

void TimeManager::DelayForEndOfFrameAction(std::function<void()> action) {
  StartCoroutine(WaitForEndOfFrameAction(std::move(action)));
}

engine::Routine TimeManager::WaitForEndOfFrameAction(std::function<void()> action) {
  return delay_routines::AtEndOfFrame(std::move(action));
}

engine::Routine TimeManager::Timer(float Seconds, std::function<void()> callback) {
  // Callers always pass one; the emptiness test only keeps a slip from throwing mid-frame.
  return delay_routines::AfterSeconds(Seconds, std::move(callback));
}

void TimeManager::DelayAction(float Delay, std::function<void()> CallBack) {
  engine::Observable::Timer(Delay)
      .Subscribe([cb = std::move(CallBack)](std::int64_t) {
        if (cb) cb();
      })
      .AddTo(gameObject());
}

void TimeManager::Timer(engine::Text* timeTxt, int totalTime, std::function<void()> action) {
  auto record = std::make_shared<Countdown>();
  record->totalTime = totalTime;
  record->timeTxt = timeTxt;
  record->action = std::move(action);
  record->subscription = engine::Observable::Interval(1.0f)
                             .Subscribe([record](std::int64_t) {
                               record->totalTime -= 1;
                               if (engine::Text* txt = record->timeTxt.get()) {
                                 txt->text = FormatCountdown(record->totalTime);
                               }
                               if (record->totalTime <= 0) {
                                 // Dispose first: an action that throws must not leave it ticking.
                                 record->totalTime = 0;
                                 engine::Disposable own = record->subscription;
                                 std::function<void()> done = record->action;
                                 own.Dispose();
                                 if (done) done();
                               }
                             })
                             .AddTo(gameObject());
}
