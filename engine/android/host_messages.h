// HostMessages: named messages from the Android host to a named scene object ("ADManager",
// "onVideoComplete", text). The host may send from any thread (the Android UI thread does);
// messages wait in a locked queue and are delivered on the main thread in the input step of the
// next frame (Phase::Input, order 20), never in the frame of the send.
//
// Receiving: a component registers a handler per message name, usually in its Awake:
//
//   HostMessages::Register(this, "onVideoComplete", [this](const std::string&) { Reward(); });
//
// A message goes to the first active object of that name (GameObject::Find) and there to every
// live component registered under the message name, in the order of registering, enabled or not.
// Registrations die with their component (a destroyed component's handler never runs). An
// unknown object or a message nobody on that object receives writes one log line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace detail {
struct HostMessageQueue;  // the locked queue shared by the service and its senders
}

class HostMessages final : public RuntimeService {
 public:
  using Handler = std::function<void(const std::string& text)>;

  // The sending end, for another thread: copyable, thread-safe, and safe to keep after the
  // runtime is gone (sends are then dropped). Take it on the main thread with sender().
  class Sender {
   public:
    Sender() = default;  // sends nowhere
    void Send(std::string objectName, std::string method, std::string text) const;

   private:
    friend class HostMessages;
    explicit Sender(std::shared_ptr<detail::HostMessageQueue> queue) : queue_(std::move(queue)) {}
    std::shared_ptr<detail::HostMessageQueue> queue_;
  };

  explicit HostMessages(Runtime& rt);
  ~HostMessages() override;
  HostMessages(const HostMessages&) = delete;
  HostMessages& operator=(const HostMessages&) = delete;

  // Queues a message; any thread.
  void Send(std::string objectName, std::string method, std::string text);
  Sender sender() const { return Sender(queue_); }

  // Registers (or replaces) `receiver`'s handler for `method` on the current runtime. A null
  // receiver or an empty handler is a programming fault: std::invalid_argument. Main thread.
  static void Register(Component* receiver, std::string method, Handler handler);
  static void Unregister(Component* receiver, std::string_view method);

  // Messages sent and not delivered yet (thread-safe).
  std::size_t queuedCount() const;

 private:
  struct Entry {
    Ref<Component> receiver;
    std::string method;
    std::shared_ptr<Handler> handler;  // shared so a handler may re-register while it runs
  };

  void BeginFrame();
  void Deliver();
  void DeliverOne(const std::string& objectName, const std::string& method,
                  const std::string& text);

  Runtime& rt_;
  std::shared_ptr<detail::HostMessageQueue> queue_;
  std::vector<Entry> entries_;
  int begin_hook_ = 0;
  int deliver_hook_ = 0;
};

}  // namespace engine
