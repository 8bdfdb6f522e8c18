// ADCallback: what a caller of the indexed rewarded video implements to hear the outcome; `i` is
// the index it gave with the request. No class of the game implements it; it is offered to
// callers (ADManager::showVideo(adc, index)).
//
// The ad manager keeps the receiver until a later request replaces it, which may be long after
// the receiver is gone. So every ADCallback carries a liveness token of its own, and the manager
// holds it through an ADCallbackRef: a destroyed receiver reads as none and is never called.
#pragma once

#include <memory>

class ADCallbackRef;

class ADCallback {
 public:
  virtual ~ADCallback() = default;

  virtual void onVideoComplete(int i) = 0;
  virtual void onVideoFailed(int i) = 0;
  virtual void onVideoClose(int i) = 0;
  virtual void onVideoShow(int i) = 0;

 protected:
  ADCallback() = default;
  // A copy is a receiver of its own, with its own token.
  ADCallback(const ADCallback&) {}
  // An assignment keeps this receiver's own token: there is nothing to copy, so nothing to guard.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
  ADCallback& operator=(const ADCallback&) { return *this; }

 private:
  friend class ADCallbackRef;
  std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

// A weak hold on an ADCallback: get() answers none once the receiver has been destroyed.
class ADCallbackRef {
 public:
  ADCallbackRef() = default;
  ADCallbackRef(ADCallback* receiver)  // NOLINT: implicit, stored like a plain pointer
      : ptr_(receiver), life_(receiver != nullptr ? receiver->token_ : nullptr) {}

  ADCallback* get() const { return life_.expired() ? nullptr : ptr_; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  ADCallback* ptr_ = nullptr;
  std::weak_ptr<int> life_;
};
