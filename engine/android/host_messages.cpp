/*
 * Carries text messages from any thread to handlers that run in the input step. Push stamps a
 * message with the frame number kept in the queue, BeginFrame refreshes that number as the input
 * step starts, and Deliver takes out the messages with an older stamp and passes them on one by
 * one. The queue has its own mutex and is shared with the senders, so it can outlive the service.
 * The table of handlers has no lock and must stay on the main thread.
 */
#include "engine/android/host_messages.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace detail {

struct HostMessageQueue {
  struct Message {
    std::string objectName;
    std::string method;
    std::string text;
    std::int64_t frame;  // the frame under way when it was sent
  };

  mutable std::mutex mutex;
  std::vector<Message> messages;
  std::int64_t frame = 0;  // the frame the main thread is in (or last finished)
  bool open = true;        // false once the service is gone

  // The open test, the stamp and the append share one lock, so a message can't slip in after the
  // destructor has emptied the queue.
  void Push(std::string objectName, std::string method, std::string text) {
    std::lock_guard lock(mutex);
    if (!open) return;
    messages.push_back({std::move(objectName), std::move(method), std::move(text), frame});
  }
};

}  // namespace detail

namespace {

// Before every other input hook, so that a message sent by an earlier input hook of this frame
// waits for the next one.
constexpr int kBeginFrameOrder = std::numeric_limits<int>::min();
// Comes after BeginFrame in the same phase, so Deliver compares the stamps with the new frame
// number.
constexpr int kDeliverOrder = 20;

}  // namespace

void HostMessages::Sender::Send(std::string objectName, std::string method,
                                std::string text) const {
  if (queue_) queue_->Push(std::move(objectName), std::move(method), std::move(text));
}

HostMessages::HostMessages(Runtime& rt)
    : rt_(rt), queue_(std::make_shared<detail::HostMessageQueue>()) {
  {
    // A service made in frame 50 must stamp with 50 at once; with the initial 0 a message sent now
    // could be delivered in this same frame.
    std::lock_guard lock(queue_->mutex);
    queue_->frame = rt_.clock().frameCount();
  }
  begin_hook_ = rt_.AddHook(
      Runtime::Phase::Input, [this] { BeginFrame(); }, kBeginFrameOrder);
  deliver_hook_ = rt_.AddHook(
      Runtime::Phase::Input, [this] { Deliver(); }, kDeliverOrder);
}

HostMessages::~HostMessages() {
  // Both hooks capture this, so they go first. The queue stays for the remaining Senders, whose
  // pushes then end at open == false.
  rt_.RemoveHook(begin_hook_);
  rt_.RemoveHook(deliver_hook_);
  std::lock_guard lock(queue_->mutex);
  queue_->open = false;
  queue_->messages.clear();
}

void HostMessages::Send(std::string objectName, std::string method, std::string text) {
  queue_->Push(std::move(objectName), std::move(method), std::move(text));
}

std::size_t HostMessages::queuedCount() const {
  std::lock_guard lock(queue_->mutex);
  return queue_->messages.size();
}

void HostMessages::Register(Component* receiver, std::string method, Handler handler) {
  if (receiver == nullptr) throw std::invalid_argument("HostMessages.Register: no receiver");
  if (!handler) {
    throw std::invalid_argument("HostMessages.Register: empty handler for \"" + method + "\"");
  }
  HostMessages& self = Runtime::Current().Service<HostMessages>();
  auto shared = std::make_shared<Handler>(std::move(handler));
  for (Entry& e : self.entries_) {
    if (e.receiver == receiver && e.method == method) {
      // Swaps the pointer and leaves the old function object alone, since it may be running from
      // DeliverOne's copy right now. The entry keeps its place in the order of delivery.
      e.handler = std::move(shared);
      return;
    }
  }
  self.entries_.push_back({Ref<Component>(receiver), std::move(method), std::move(shared)});
}

void HostMessages::Unregister(Component* receiver, std::string_view method) {
  if (receiver == nullptr || !Runtime::HasCurrent()) return;
  HostMessages* self = Runtime::Current().FindService<HostMessages>();
  if (self == nullptr) return;
  // When a handler removes an entry, the message being delivered still goes by DeliverOne's
  // copies; the removal counts from the next message on.
  std::erase_if(self->entries_,
                [&](const Entry& e) { return e.receiver == receiver && e.method == method; });
}

void HostMessages::BeginFrame() {
  std::lock_guard lock(queue_->mutex);
  queue_->frame = rt_.clock().frameCount();
}

void HostMessages::Deliver() {
  std::erase_if(entries_, [](const Entry& e) { return !e.receiver.alive(); });
  std::vector<detail::HostMessageQueue::Message> due;
  {
    std::lock_guard lock(queue_->mutex);
    const std::int64_t now = queue_->frame;
    // With now = 12 and stamps 11, 11, 12 the first two are due and the third waits. The stable
    // partition keeps both groups in the order of sending.
    auto later = std::stable_partition(queue_->messages.begin(), queue_->messages.end(),
                                       [now](const auto& m) { return m.frame < now; });
    due.assign(std::make_move_iterator(queue_->messages.begin()), std::make_move_iterator(later));
    queue_->messages.erase(queue_->messages.begin(), later);
  }
  // Handlers may send (next frame), register, destroy objects: nothing here is held across them
  // but copies.
  for (const auto& m : due)
    DeliverOne(m.objectName, m.method, m.text);
}

void HostMessages::DeliverOne(const std::string& objectName, const std::string& method,
                              const std::string& text) {
  auto where = [&] { return "Host message \"" + method + "\" for \"" + objectName + "\""; };
  GameObject* target = GameObject::Find(objectName);
  if (target == nullptr) {
    Log::Warning(where() + ": no active object of that name");
    return;
  }
  // Copied because a handler may register or unregister and so change entries_ during the loop
  // below.
  std::vector<Entry> receivers;
  for (const Entry& e : entries_) {
    Component* c = e.receiver.get();
    if (c != nullptr && c->gameObject() == target && e.method == method) receivers.push_back(e);
  }
  if (receivers.empty()) {
    Log::Warning(where() + ": no component there receives it");
    return;
  }
  for (const Entry& e : receivers) {
    if (!e.receiver.alive()) continue;  // destroyed by an earlier receiver of this message
    try {
      (*e.handler)(text);
    } catch (const std::exception& ex) {
      Log::Error(where() + " failed: " + ex.what());
    } catch (...) {
      Log::Error(where() + " failed: unknown exception");
    }
  }
}

}  // namespace engine
