// Disposable: the handle of a reactive timer subscription (engine/rx/observable.h). Copies share
// one subscription; disposing any copy stops it. A handle can be bound to an object's lifetime
// with AddTo, so that destroying the object disposes the subscription.
#pragma once

#include <memory>

namespace engine {

class Component;
class GameObject;
class Object;

namespace detail {
struct RxSubscription;  // the scheduler's record of one subscription (rx_scheduler.h)
}

class Disposable {
 public:
  // An empty handle: reads as disposed, and disposing it does nothing.
  Disposable() = default;
  explicit Disposable(std::shared_ptr<detail::RxSubscription> subscription);

  // Stops further ticks and completion; safe inside the subscription's own handlers, more than
  // once, and after the runtime is gone. The handlers (and what they capture) are released at
  // once, or as soon as the handler that is running returns.
  void Dispose() const;
  bool isDisposed() const;

  // Binds the subscription to the object's lifetime: once the object is destroyed it never
  // ticks again (checked before every tick, so an immediate destroy counts in its own frame; a
  // deferred destroy lands at the end of the frame, after that frame's ticks).
  // Binding to none or to a dead object disposes at once. Returns this handle for chaining.
  Disposable AddTo(GameObject* owner) const;
  Disposable AddTo(Component* owner) const;

 private:
  Disposable Bind(Object* owner) const;

  std::shared_ptr<detail::RxSubscription> subscription_;
};

}  // namespace engine
