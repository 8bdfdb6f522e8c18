// Listener lists: ids, removal, and changes made while the event is being invoked.
#include "engine/ui/ui_event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using ::testing::ElementsAre;

TEST(UiEventTest, ListenersRunInOrderAndLeaveById) {
  UiEvent<int> e;
  std::vector<std::string> seen;
  const int a = e.AddListener([&](int v) { seen.push_back("a" + std::to_string(v)); });
  e.AddListener([&](int v) { seen.push_back("b" + std::to_string(v)); });
  e.Invoke(1);
  EXPECT_TRUE(e.RemoveListener(a));
  EXPECT_FALSE(e.RemoveListener(a));
  e.Invoke(2);
  e.RemoveAllListeners();
  e.Invoke(3);
  EXPECT_THAT(seen, ElementsAre("a1", "b1", "b2"));
  EXPECT_THROW(e.AddListener(nullptr), std::invalid_argument);
}

TEST(UiEventTest, ChangesDuringInvokeCountFromTheNextOneExceptRemovals) {
  UiEvent<> e;
  std::vector<std::string> seen;
  // Captured by reference because the first listener is added before this id exists; by the time
  // Invoke runs it holds the second listener's id.
  int second = 0;
  e.AddListener([&] {
    seen.push_back("first");
    e.RemoveListener(second);  // a later listener removed now is not called now
    e.AddListener([&] { seen.push_back("added"); });
  });
  second = e.AddListener([&] { seen.push_back("second"); });
  e.Invoke();
  EXPECT_THAT(seen, ElementsAre("first"));
  seen.clear();
  // The first listener runs again and adds another "added", which again has to wait, so the single
  // entry here comes from the listener added during the previous Invoke.
  e.Invoke();
  EXPECT_THAT(seen, ElementsAre("first", "added"));
}

TEST(UiEventTest, ACopyHasItsOwnListeners) {
  UiEvent<> original;
  int calls = 0;
  const int id = original.AddListener([&] { ++calls; });
  UiEvent<> copy = original;
  original.RemoveListener(id);
  // The copy was taken while the listener was still registered, so its removal from the original
  // does not reach it: this call counts 1 and the original's adds nothing.
  copy.Invoke();
  original.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(copy.listenerCount(), 1);
}

}  // namespace
}  // namespace engine
