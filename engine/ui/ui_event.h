// UiEvent<Args...>: the listener list of a widget event (a button's onClick, a toggle's
// onValueChanged). Listeners are called in the order they were added.
//
// During an Invoke, listeners added take part from the next Invoke, and a listener removed is not
// called any more, even later in the same Invoke: an earlier listener may have destroyed what a
// later one points at.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UiEvent() = default;
  // A copy has listeners of its own (the same callables, separate ids and removal).
  UiEvent(const UiEvent& other) { CopyFrom(other); }
  UiEvent& operator=(const UiEvent& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  UiEvent(UiEvent&& other) noexcept : list_(std::move(other.list_)), next_id_(other.next_id_) {}
  UiEvent& operator=(UiEvent&& other) noexcept {
    if (this != &other) {
      RemoveAllListeners();
      list_ = std::move(other.list_);
      next_id_ = other.next_id_;
    }
    return *this;
  }
  ~UiEvent() { RemoveAllListeners(); }

  // Returns the id RemoveListener takes. An empty callable is refused.
  int AddListener(Listener listener) {
    if (!listener) throw std::invalid_argument("UiEvent::AddListener: empty listener");
    auto entry = std::make_shared<Entry>(Entry{next_id_++, std::move(listener), false});
    auto list = std::make_shared<List>(list_ ? *list_ : List{});
    list->push_back(std::move(entry));
    list_ = std::move(list);
    return list_->back()->id;
  }

  // False when no listener has this id.
  bool RemoveListener(int id) {
    if (!list_) return false;
    auto list = std::make_shared<List>();
    bool found = false;
    for (const auto& e : *list_) {
      if (e->id == id) {
        e->removed = true;
        found = true;
      } else {
        list->push_back(e);
      }
    }
    list_ = std::move(list);
    return found;
  }

  void RemoveAllListeners() {
    if (!list_) return;
    for (const auto& e : *list_)
      e->removed = true;
    list_.reset();
  }

  int listenerCount() const { return list_ ? static_cast<int>(list_->size()) : 0; }

  void Invoke(Args... args) const {
    const std::shared_ptr<const List> snapshot = list_;  // keeps the callables alive throughout
    if (!snapshot) return;
    for (const auto& e : *snapshot) {
      if (!e->removed) e->fn(args...);
    }
  }

 private:
  struct Entry {
    int id;
    Listener fn;
    bool removed;
  };
  using List = std::vector<std::shared_ptr<Entry>>;

  void CopyFrom(const UiEvent& other) {
    RemoveAllListeners();
    next_id_ = 1;
    if (!other.list_) return;
    for (const auto& e : *other.list_)
      AddListener(e->fn);
  }

  std::shared_ptr<const List> list_;
  int next_id_ = 1;
};

}  // namespace engine
