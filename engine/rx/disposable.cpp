/*
 * Ends reactive subscriptions through a record shared with the scheduler: disposing sets a flag
 * there, and binding adds an owner whose death also ends it.
 */
#include "engine/rx/disposable.h"

#include <utility>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/rx/rx_scheduler.h"

namespace engine {

Disposable::Disposable(std::shared_ptr<detail::RxSubscription> subscription)
    : subscription_(std::move(subscription)) {}

void Disposable::Dispose() const {
  if (!subscription_ || subscription_->disposed) return;
  subscription_->disposed = true;
  // While a handler runs, releasing would destroy the function being executed; the scheduler
  // releases it after the handler returns.
  if (!subscription_->running) subscription_->Release();
}

bool Disposable::isDisposed() const {
  // A dead owner counts here even before the scheduler's next tick sets the flag.
  return !subscription_ || subscription_->disposed || !subscription_->OwnersAlive();
}

Disposable Disposable::AddTo(GameObject* owner) const {
  return Bind(owner);
}

Disposable Disposable::AddTo(Component* owner) const {
  return Bind(owner);
}

Disposable Disposable::Bind(Object* owner) const {
  if (!subscription_ || subscription_->disposed) return *this;
  if (owner == nullptr || !owner->control()->alive) {
    // The owner is already gone, so the subscription's time is over too.
    Log::Warning("Disposable.AddTo: the object is none or destroyed; subscription disposed");
    Dispose();
    return *this;
  }
  subscription_->owners.emplace_back(owner);
  return *this;
}

}  // namespace engine
