// SteppedSet: the components a frame hook steps, in the order they joined. Joining and leaving
// are allowed while the set is being stepped (a completion callback may enable or destroy
// anything): a member that leaves is skipped at once, one that joins is stepped from the next
// pass. Members are weak handles, so a destroyed one is skipped even if it never left.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class T>
class SteppedSet {
 public:
  void Add(T* item) {
    for (const Ref<T>& r : items_) {
      if (r.get() == item) return;
    }
    items_.emplace_back(item);
  }
  void Remove(T* item) {
    for (Ref<T>& r : items_) {
      if (r.get() == item) {
        r.reset();
        dirty_ = true;
      }
    }
    if (depth_ == 0) Compact();
  }
  bool Contains(const T* item) const {
    return std::any_of(items_.begin(), items_.end(),
                       [item](const Ref<T>& r) { return r.get() == item; });
  }

  template <class Fn>
  void ForEach(Fn&& fn) {
    ++depth_;
    const std::size_t count = items_.size();
    for (std::size_t i = 0; i < count; ++i) {
      // By index and by value: `fn` may add members, which can move the vector.
      Ref<T> r = items_[i];
      if (T* item = r.get()) {
        fn(*item);
      } else {
        dirty_ = true;
      }
    }
    --depth_;
    if (depth_ == 0) Compact();
  }

 private:
  void Compact() {
    if (!dirty_) return;
    std::erase_if(items_, [](const Ref<T>& r) { return !r.alive(); });
    dirty_ = false;
  }

  std::vector<Ref<T>> items_;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
