// Messenger: the process-wide event bus. Components subscribe a callback under an event name
// while enabled and unsubscribe when disabled; senders broadcast by name with zero, one or two
// arguments and never know who listens.
//
// Sections:
//   MessengerTypeMismatch   the error of adding or removing a listener of another signature
//   Messenger               AddListener / RemoveListener / Broadcast, inspection for tests
//   listener lists          copy-on-write lists, so a broadcast walks a snapshot for free
//
// Rules the game relies on:
//   - One entry per exact (case-sensitive) name, present only while it has listeners. All
//     listeners of a name share one signature; adding or removing one of another signature
//     throws MessengerTypeMismatch and changes nothing.
//   - RemoveListener takes out the last listener equal to the handler (same receiver and
//     method, see callback.h); a handler that is not there is no error.
//   - A broadcast whose argument types differ from the stored ones, or to a name nobody
//     listens to, does nothing, silently. Argument types are exact after decay:
//     Broadcast("x", 1.5f) is a float broadcast and reaches nobody on an int list; write
//     Broadcast<int>("x", 3) to name the types.
//   - A broadcast calls the list as it was when it began: listeners added or removed meanwhile
//     (also by the callbacks themselves) count from the next broadcast. Callbacks may broadcast
//     again, the same event too. An exception from a callback stops the broadcast and reaches
//     the sender.
//
// Cost: a broadcast is one hash lookup, one reference-count bump for the snapshot and one call
// per listener; nothing is allocated or copied per listener. Lists change in place unless a
// broadcast is walking them, so subscribing n listeners one by one is linear.
//
// Main thread only; no locks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/callback.h"

// ---------------------------------------------------------------------------------------------
// MessengerTypeMismatch
// ---------------------------------------------------------------------------------------------
class MessengerTypeMismatch : public std::logic_error {
 public:
  MessengerTypeMismatch(std::string_view eventType, std::string storedSignature,
                        std::string offeredSignature, std::string_view operation);

  const std::string& eventType() const { return event_type_; }
  // Readable callback types, e.g. "CallBackDelegate::Callback<int>".
  const std::string& storedSignature() const { return stored_; }
  const std::string& offeredSignature() const { return offered_; }

 private:
  std::string event_type_;
  std::string stored_;
  std::string offered_;
};

// ---------------------------------------------------------------------------------------------
// Messenger
// ---------------------------------------------------------------------------------------------
class Messenger {
 public:
  Messenger() = delete;

  template <class... Args>
  static void AddListener(std::string_view eventType, CallBackDelegate::Callback<Args...> handler);

  // A lambda, std::function or free function: Messenger::AddListener<int>("x", [](int) {}).
  // Such a listener can only be removed with a copy of its callback, so keep one.
  template <class... Args, CallBackDelegate::CallbackTarget<Args...> F>
  static void AddListener(std::string_view eventType, F&& handler) {
    AddListener(eventType, CallBackDelegate::Callback<Args...>(std::forward<F>(handler)));
  }

  template <class... Args>
  static void RemoveListener(std::string_view eventType,
                             const CallBackDelegate::Callback<Args...>& handler);

  template <class... Args>
  static void Broadcast(std::string_view eventType, const Args&... args);

  // Inspection, for tests.
  static bool HasEntry(std::string_view eventType);
  static int ListenerCount(std::string_view eventType);
  // Empties the table between tests. The game never clears it: the table lives for the whole
  // run and is kept empty by components removing their listeners when disabled.
  static void ClearAllForTests();

 private:
  // -------------------------------------------------------------------------------------------
  // listener lists
  // -------------------------------------------------------------------------------------------
  struct ListBase {
    explicit ListBase(const std::type_info& sig) : signature(&sig) {}
    virtual ~ListBase() = default;
    ListBase(const ListBase&) = delete;
    ListBase& operator=(const ListBase&) = delete;
    virtual int size() const = 0;
    const std::type_info* signature;  // typeid of the callback type
  };

  template <class... Args>
  struct List final : ListBase {
    using Handler = CallBackDelegate::Callback<Args...>;
    List() : ListBase(typeid(Handler)) {}
    int size() const override { return static_cast<int>(callbacks.size()); }
    std::vector<Handler> callbacks;

    // Every target of every callback in order, packed into one array for the broadcast loop (the
    // 576 floor stones hear "UpdateStoneCount" from 32 consecutive bytes each: the call, the
    // receiver and its liveness flag). The targets it points into belong to `callbacks`, so it
    // is valid as long as this list. Rebuilt at the first broadcast after the list changed in
    // place; nobody changes a list while a broadcast holds it.
    using Target = typename Handler::Target;
    struct Packed {
      void (*invoke)(void*, const Target&, const Args&...);
      void* receiver;
      const bool* alive;
      const Target* target;
    };
    const std::vector<Packed>& Flattened() const {
      if (!flat_valid) {
        flat.clear();
        for (const Handler& h : callbacks) {
          if (!h.targets_) continue;
          for (const Target& t : *h.targets_)
            flat.push_back({t.invoke, t.receiver, t.aliveFlag(), &t});
        }
        flat_valid = true;
      }
      return flat;
    }
    mutable std::vector<Packed> flat;
    mutable bool flat_valid = false;
  };

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  // A list is shared with the broadcasts walking it; it is changed in place only when the
  // table holds the sole reference, otherwise replaced by a changed copy.
  using Table =
      std::unordered_map<std::string, std::shared_ptr<ListBase>, NameHash, std::equal_to<>>;

  static Table& eventTable();
  [[noreturn]] static void ThrowMismatch(std::string_view eventType, const std::type_info& stored,
                                         const std::type_info& offered, std::string_view operation);
  [[noreturn]] static void ThrowEmptyHandler(std::string_view eventType);
};

// ---------------------------------------------------------------------------------------------
// Messenger templates
// ---------------------------------------------------------------------------------------------
template <class... Args>
void Messenger::AddListener(std::string_view eventType,
                            CallBackDelegate::Callback<Args...> handler) {
  using L = List<Args...>;
  // An empty listener would do nothing on every broadcast and could never be told apart from
  // another empty one: refuse it rather than file it.
  if (!handler) ThrowEmptyHandler(eventType);
  Table& table = eventTable();
  const auto it = table.find(eventType);
  if (it == table.end()) {
    auto list = std::make_shared<L>();
    list->callbacks.push_back(std::move(handler));
    table.emplace(std::string(eventType), std::move(list));
    return;
  }
  std::shared_ptr<ListBase>& slot = it->second;
  if (*slot->signature != typeid(typename L::Handler)) {
    ThrowMismatch(eventType, *slot->signature, typeid(typename L::Handler), "add");
  }
  if (slot.use_count() == 1) {
    static_cast<L&>(*slot).callbacks.push_back(std::move(handler));
    static_cast<L&>(*slot).flat_valid = false;
    return;
  }
  // A broadcast is walking this list: it keeps the old one, the table gets a changed copy.
  auto copy = std::make_shared<L>();
  const auto& old = static_cast<const L&>(*slot).callbacks;
  copy->callbacks.reserve(old.size() + 1);
  copy->callbacks.insert(copy->callbacks.end(), old.begin(), old.end());
  copy->callbacks.push_back(std::move(handler));
  slot = std::move(copy);
}

template <class... Args>
void Messenger::RemoveListener(std::string_view eventType,
                               const CallBackDelegate::Callback<Args...>& handler) {
  using L = List<Args...>;
  Table& table = eventTable();
  const auto it = table.find(eventType);
  if (it == table.end()) return;
  std::shared_ptr<ListBase>& slot = it->second;
  if (*slot->signature != typeid(typename L::Handler)) {
    ThrowMismatch(eventType, *slot->signature, typeid(typename L::Handler), "remove");
  }
  const auto& old = static_cast<const L&>(*slot).callbacks;
  const auto last = std::find(old.rbegin(), old.rend(), handler);
  if (last == old.rend()) return;
  const auto index = std::distance(old.begin(), last.base()) - 1;

  // Whatever is dropped here is destroyed at the end of this function, once the table is
  // consistent again: a target's destructor may come back into the bus.
  if (old.size() == 1) {
    const std::shared_ptr<ListBase> dropped = std::move(slot);
    table.erase(it);
    return;
  }
  if (slot.use_count() == 1) {
    auto& callbacks = static_cast<L&>(*slot).callbacks;
    const typename L::Handler dropped = std::move(callbacks[static_cast<std::size_t>(index)]);
    callbacks.erase(callbacks.begin() + index);
    static_cast<L&>(*slot).flat_valid = false;
    return;
  }
  auto copy = std::make_shared<L>();
  copy->callbacks.reserve(old.size() - 1);
  copy->callbacks.insert(copy->callbacks.end(), old.begin(), old.begin() + index);
  copy->callbacks.insert(copy->callbacks.end(), old.begin() + index + 1, old.end());
  const std::shared_ptr<ListBase> dropped = std::exchange(slot, std::move(copy));
}

template <class... Args>
void Messenger::Broadcast(std::string_view eventType, const Args&... args) {
  // The exact signature of this broadcast: the argument types after decay ("x" is const char*).
  using L = List<std::decay_t<const Args&>...>;
  Table& table = eventTable();
  const auto it = table.find(eventType);
  if (it == table.end() || *it->second->signature != typeid(typename L::Handler)) return;
  // The snapshot: while it is held no one changes this list in place.
  const std::shared_ptr<const ListBase> snapshot = it->second;
  for (const auto& t : static_cast<const L&>(*snapshot).Flattened()) {
    if (!*t.alive) continue;  // a destroyed receiver
    t.invoke(t.receiver, *t.target, args...);
  }
}
