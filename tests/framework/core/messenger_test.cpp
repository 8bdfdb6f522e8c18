// The event bus: entries, signatures, removal, snapshots during a broadcast, failures.
#include "framework/core/messenger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace {

using CallBackDelegate::Bind;
using CallBackDelegate::Callback;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Exercises the static event table of Messenger with listeners that append short strings to one
// shared Recorder, so both the order and the number of calls can be compared as a list. The
// fixture empties the table around each test, because the table outlives the fixture object. A
// test adds bound methods or lambdas, broadcasts, then reads the recorded calls together with
// HasEntry and ListenerCount. Delivery depends on the exact name and exact argument types, and
// each broadcast walks a snapshot of the list, so changes made by a listener show in the table at
// once but not in a walk already under way.
struct Recorder {
  std::vector<std::string> calls;
};

// A listening component in miniature: an engine object, so destruction is tracked.
struct Listener : engine::Object {
  // Keeps the recorder's address, not a copy, so the recorder must outlive the listener.
  Listener(Recorder& r, std::string t) : recorder(&r), tag(std::move(t)) {}
  Recorder* recorder;
  std::string tag;
  void OnNone() { recorder->calls.push_back(tag); }
  // The number follows the tag with nothing between: tag "a" and 2 give "a2".
  void OnInt(int v) { recorder->calls.push_back(tag + std::to_string(v)); }
  // Cut to a whole number to keep the text short: 0.5f is recorded as "a0".
  void OnFloat(float v) { recorder->calls.push_back(tag + std::to_string(static_cast<int>(v))); }
  // Both arguments show in the text: (1, true) on tag "a" gives "a1y".
  void OnPair(int a, bool b) {
    recorder->calls.push_back(tag + std::to_string(a) + (b ? "y" : "n"));
  }
};

class MessengerTest : public ::testing::Test {
 protected:
  // The table is static, so entries from an earlier test in the same process would change the
  // counts here.
  void SetUp() override { Messenger::ClearAllForTests(); }
  // Runs after the test body has returned, when lambdas left in the table may refer to locals that
  // no longer exist; they are dropped here without being called.
  void TearDown() override { Messenger::ClearAllForTests(); }

  // Must stay above the two listeners: members are built in order of declaration, and both take
  // its address.
  Recorder rec;
  Listener a{rec, "a"};
  Listener b{rec, "b"};
};

TEST_F(MessengerTest, AnEntryLivesFromTheFirstListenerToTheLast) {
  Messenger::AddListener("DoAction", Bind(&a, &Listener::OnNone));
  Messenger::AddListener("DoAction", Bind(&b, &Listener::OnNone));
  EXPECT_TRUE(Messenger::HasEntry("DoAction"));
  EXPECT_FALSE(Messenger::HasEntry("doaction"));  // names are exact
  // Both listeners share one entry; a second add under the same name extends the list.
  EXPECT_EQ(Messenger::ListenerCount("DoAction"), 2);

  // Listeners unsubscribe with a freshly built callback.
  Messenger::RemoveListener("DoAction", Bind(&a, &Listener::OnNone));
  EXPECT_EQ(Messenger::ListenerCount("DoAction"), 1);
  Messenger::RemoveListener("DoAction", Bind(&b, &Listener::OnNone));
  // The entry goes with its last listener, so HasEntry turns false instead of leaving an empty
  // list behind.
  EXPECT_FALSE(Messenger::HasEntry("DoAction"));

  // A broadcast under a name without an entry is a quiet no-op, not an error.
  Messenger::Broadcast("DoAction");
  EXPECT_THAT(rec.calls, IsEmpty());
}

TEST_F(MessengerTest, ListenersRunInOrderAndRemovalTakesTheLastEqualOne) {
  Messenger::AddListener("UpdatePower", Bind(&a, &Listener::OnNone));
  Messenger::AddListener("UpdatePower", Bind(&b, &Listener::OnNone));
  Messenger::AddListener("UpdatePower", Bind(&a, &Listener::OnNone));
  Messenger::Broadcast("UpdatePower");
  EXPECT_THAT(rec.calls, ElementsAre("a", "b", "a"));  // the same handler twice runs twice

  rec.calls.clear();
  Messenger::RemoveListener("UpdatePower", Bind(&a, &Listener::OnNone));
  Messenger::Broadcast("UpdatePower");
  // From a, b, a the last equal one goes, leaving a, b. Taking the first would leave b, a, which
  // is why the order is checked and not just the count.
  EXPECT_THAT(rec.calls, ElementsAre("a", "b"));

  // Not there, or under a name without an entry: nothing happens.
  Listener never(rec, "never");
  // Equality covers the object as well as the method: this binds the same OnNone as the stored
  // callbacks but another listener, so nothing matches.
  Messenger::RemoveListener("UpdatePower", Bind(&never, &Listener::OnNone));
  Messenger::RemoveListener<>("Nobody", Bind(&a, &Listener::OnNone));
  EXPECT_EQ(Messenger::ListenerCount("UpdatePower"), 2);
  // The failed removal must not have made an entry as a side effect.
  EXPECT_FALSE(Messenger::HasEntry("Nobody"));
}

TEST_F(MessengerTest, ABroadcastReachesOnlyListsOfItsExactSignature) {
  Messenger::AddListener("ChangeHovel", Bind(&a, &Listener::OnInt));
  Messenger::AddListener("ShowProgress", Bind(&a, &Listener::OnFloat));
  Messenger::AddListener("ShowTrashInfo", Bind(&a, &Listener::OnPair));
  // A const lvalue must still count as a plain int: const and reference are no part of the
  // signature.
  const int three = 3;
  struct Case {
    const char* what;
    // Each broadcast is wrapped in a lambda because its argument types are fixed at compile time
    // and could not be stored as plain table data.
    std::function<void()> send;
    bool reaches;
  };
  // The argument types pick the signature and nothing is converted to fit a list: 3L is a long,
  // 0.5 a double, and both miss. Naming the type changes that, as Broadcast<int> turns 'c' into an
  // int before the lookup.
  const Case cases[] = {
      {"int", [] { Messenger::Broadcast("ChangeHovel", 3); }, true},
      {"const int lvalue", [&] { Messenger::Broadcast("ChangeHovel", three); }, true},
      {"named int", [] { Messenger::Broadcast<int>("ChangeHovel", 'c'); }, true},
      {"float on an int list", [] { Messenger::Broadcast("ChangeHovel", 1.5f); }, false},
      {"long on an int list", [] { Messenger::Broadcast("ChangeHovel", 3L); }, false},
      {"no argument on an int list", [] { Messenger::Broadcast("ChangeHovel"); }, false},
      {"two arguments on an int list", [] { Messenger::Broadcast("ChangeHovel", 3, 4); }, false},
      {"float", [] { Messenger::Broadcast("ShowProgress", 0.5f); }, true},
      {"double on a float list", [] { Messenger::Broadcast("ShowProgress", 0.5); }, false},
      {"int and bool", [] { Messenger::Broadcast("ShowTrashInfo", 1, true); }, true},
      {"bool and int", [] { Messenger::Broadcast("ShowTrashInfo", true, 1); }, false},
      {"other name case", [] { Messenger::Broadcast("changehovel", 3); }, false},
      {"name without entry", [] { Messenger::Broadcast("Nobody", 3); }, false},
  };
  for (const Case& c : cases) {
    rec.calls.clear();
    // A broadcast with the wrong signature is silently ignored, unlike adding or removing with
    // one, which throws.
    EXPECT_NO_THROW(c.send()) << c.what;
    // The three lists have different names and one listener each, so a case records one call or
    // none.
    EXPECT_EQ(rec.calls.size(), c.reaches ? 1u : 0u) << c.what;
  }
}

TEST_F(MessengerTest, PointerAndCallablePayloads) {
  // "FocusGo" carries the object under the view, or none.
  std::vector<const engine::GameObject*> seen;
  // The payload type is named because a lambda gives the template no Callback type to deduce it
  // from.
  Messenger::AddListener<engine::GameObject*>(
      "FocusGo", [&seen](engine::GameObject* go) { seen.push_back(go); });
  // A typed variable, so the deduced signature is GameObject* although the value is null.
  engine::GameObject* none = nullptr;
  Messenger::Broadcast("FocusGo", none);
  Messenger::Broadcast<engine::GameObject*>("FocusGo", nullptr);
  Messenger::Broadcast("FocusGo", nullptr);  // a nullptr_t broadcast: another signature
  // Two of the three broadcasts arrive; the bare nullptr finds no list of its type and is dropped.
  EXPECT_EQ(seen.size(), 2u);

  // "MoveTo" carries the call to make on arrival.
  Messenger::AddListener<Callback<>>("MoveTo", [](const Callback<>& onArrived) { onArrived(); });
  // The argument type is deduced from what Bind returns, so that must be exactly Callback<> for
  // this list to be reached.
  Messenger::Broadcast("MoveTo", Bind(&a, &Listener::OnNone));
  EXPECT_THAT(rec.calls, ElementsAre("a"));

  // A string literal is a const char* broadcast.
  std::string text;
  Messenger::AddListener<const char*>("Say", [&text](const char* s) { text = s; });
  Messenger::Broadcast("Say", "hello");
  EXPECT_EQ(text, "hello");
}

TEST_F(MessengerTest, ASignatureMismatchThrowsAndLeavesTheTableAsItWas) {
  Messenger::AddListener("ChangeHovel", Bind(&a, &Listener::OnInt));
  struct Case {
    const char* what;
    std::function<void()> call;
    // Part of the signature text expected for the refused callback.
    const char* offered;
  };
  // Removal is checked as strictly as adding: an existing name with another signature throws,
  // whereas a name without an entry is ignored.
  const Case cases[] = {
      {"add without argument",
       [this] { Messenger::AddListener("ChangeHovel", Bind(&b, &Listener::OnNone)); },
       "Callback<>"},
      {"add float", [this] { Messenger::AddListener("ChangeHovel", Bind(&b, &Listener::OnFloat)); },
       "Callback<float>"},
      {"add two arguments",
       [this] { Messenger::AddListener("ChangeHovel", Bind(&b, &Listener::OnPair)); },
       "Callback<int, bool>"},
      {"remove without argument",
       [this] { Messenger::RemoveListener("ChangeHovel", Bind(&a, &Listener::OnNone)); },
       "Callback<>"},
      {"remove float",
       [this] { Messenger::RemoveListener("ChangeHovel", Bind(&a, &Listener::OnFloat)); },
       "Callback<float>"},
  };
  for (const Case& c : cases) {
    // A plain try block instead of EXPECT_THROW, because the fields of the exception are examined
    // as well.
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const MessengerTypeMismatch& e) {
      // Callers that catch std::logic_error must receive this error too; checked at compile time.
      static_assert(std::is_base_of_v<std::logic_error, MessengerTypeMismatch>);
      EXPECT_EQ(e.eventType(), "ChangeHovel") << c.what;
      // Matched as a substring, so text around the signature, such as a namespace, does not
      // matter.
      EXPECT_THAT(e.storedSignature(), HasSubstr("Callback<int>")) << c.what;
      EXPECT_THAT(e.offeredSignature(), HasSubstr(c.offered)) << c.what;
      EXPECT_THAT(e.what(), HasSubstr("\"ChangeHovel\"")) << c.what;
      // The message has to show both signatures, so the mismatch can be understood from what()
      // alone.
      EXPECT_THAT(e.what(), HasSubstr(e.storedSignature())) << c.what;
      EXPECT_THAT(e.what(), HasSubstr(e.offeredSignature())) << c.what;
    }
    // Checked after each case: a failed add must not leave a second listener, and a failed remove
    // must not take the first.
    EXPECT_EQ(Messenger::ListenerCount("ChangeHovel"), 1) << c.what;
  }
  Messenger::Broadcast("ChangeHovel", 2);
  EXPECT_THAT(rec.calls, ElementsAre("a2"));  // the existing listener still hears
}

TEST_F(MessengerTest, AnEmptyListenerIsRefused) {
  EXPECT_THROW(Messenger::AddListener("DoAction", Callback<>()), std::invalid_argument);
  // The refusal must come before the entry is made, or an empty entry would remain.
  EXPECT_FALSE(Messenger::HasEntry("DoAction"));
}

TEST_F(MessengerTest, ListenersAddedDuringABroadcastCountFromTheNextOne) {
  const Callback<> late = Bind(&b, &Listener::OnNone);
  // Adds "b" on every run. The first walk holds only the adder; the second holds adder and b,
  // while the b added during it waits for a third broadcast.
  Messenger::AddListener<>("DoHollow", [&] {
    rec.calls.push_back("adder");
    Messenger::AddListener("DoHollow", late);
  });
  Messenger::Broadcast("DoHollow");
  EXPECT_THAT(rec.calls, ElementsAre("adder"));
  rec.calls.clear();
  Messenger::Broadcast("DoHollow");
  EXPECT_THAT(rec.calls, ElementsAre("adder", "b"));
}

TEST_F(MessengerTest, ListenersRemovedDuringABroadcastAreStillCalledByIt) {
  // The first listener removes itself (its lambda must survive until it returns), the second
  // and the whole entry; the broadcast still runs all three.
  Callback<int> self;
  // Declared first and assigned afterwards, so the lambda can capture the variable that holds it
  // and pass that same callback to RemoveListener.
  self = [&](int v) {
    rec.calls.push_back("self" + std::to_string(v));
    Messenger::RemoveListener("ChangeHovel", self);
    Messenger::RemoveListener("ChangeHovel", Bind(&a, &Listener::OnInt));
    Messenger::RemoveListener("ChangeHovel", Bind(&b, &Listener::OnInt));
    self = nullptr;  // drop every hold outside the bus
  };
  Messenger::AddListener("ChangeHovel", self);
  Messenger::AddListener("ChangeHovel", Bind(&a, &Listener::OnInt));
  Messenger::AddListener("ChangeHovel", Bind(&b, &Listener::OnInt));
  // When the first listener returns, the table has no entry and self is empty, so only the
  // snapshot keeps the three callbacks alive for the rest of the walk.
  Messenger::Broadcast("ChangeHovel", 1);
  EXPECT_THAT(rec.calls, ElementsAre("self1", "a1", "b1"));
  EXPECT_FALSE(Messenger::HasEntry("ChangeHovel"));
  rec.calls.clear();
  Messenger::Broadcast("ChangeHovel", 2);
  EXPECT_THAT(rec.calls, IsEmpty());
}

TEST_F(MessengerTest, BroadcastsMayNest) {
  // A listener rebroadcasts the same event and, from a second event, removes a listener of the
  // outer one: each broadcast walks its own snapshot.
  int depth = 0;
  // Depth stops the recursion: values 1 and 2 raise it to 1 and 2 and broadcast again, value 3
  // raises it to 3 and does not. Without the limit the event would call itself endlessly.
  Messenger::AddListener<int>("Echo", [&](int v) {
    rec.calls.push_back("echo" + std::to_string(v));
    if (++depth < 3) Messenger::Broadcast("Echo", v + 1);
  });
  Messenger::AddListener<>("Drop",
                           [&] { Messenger::RemoveListener("Echo", Bind(&a, &Listener::OnInt)); });
  Messenger::AddListener("Echo", Bind(&a, &Listener::OnInt));
  // Placed after "a" in the list, so at value 3 "a" has already recorded "a3" when it is removed.
  Messenger::AddListener<int>("Echo", [&](int v) {
    if (v == 3) Messenger::Broadcast("Drop");
  });
  Messenger::Broadcast("Echo", 1);
  // Innermost first: echo1 -> echo2 -> echo3 runs its whole list (dropping "a" from the table),
  // then the outer broadcasts finish their own snapshots, which still hold "a".
  EXPECT_THAT(rec.calls, ElementsAre("echo1", "echo2", "echo3", "a3", "a2", "a1"));
  // The two lambdas remain; only "a" was removed, and it was in the list once.
  EXPECT_EQ(Messenger::ListenerCount("Echo"), 2);
}

TEST_F(MessengerTest, AnExceptionStopsTheBroadcastAndReachesTheSender) {
  Messenger::AddListener("DoAction", Bind(&a, &Listener::OnNone));
  // Sits between a and b, so the recorded calls show that listeners before the throw ran and those
  // after it did not.
  Messenger::AddListener<>("DoAction", [] { throw std::runtime_error("listener failed"); });
  Messenger::AddListener("DoAction", Bind(&b, &Listener::OnNone));
  EXPECT_THROW(Messenger::Broadcast("DoAction"), std::runtime_error);
  EXPECT_THAT(rec.calls, ElementsAre("a"));
  EXPECT_EQ(Messenger::ListenerCount("DoAction"), 3);  // the table is as it was

  // The failed broadcast let go of its snapshot: changes after it are seen at once.
  Messenger::RemoveListener("DoAction", Bind(&a, &Listener::OnNone));
  Messenger::RemoveListener("DoAction", Bind(&b, &Listener::OnNone));
  // Only the throwing lambda is left.
  EXPECT_EQ(Messenger::ListenerCount("DoAction"), 1);
}

TEST_F(MessengerTest, ADestroyedListenerIsSkipped) {
  // Held on the heap so it can be destroyed in mid-test, while the fixture's listeners live on.
  auto gone = std::make_unique<Listener>(rec, "gone");
  Messenger::AddListener("UpdateStoneCount", Bind(gone.get(), &Listener::OnNone));
  Messenger::AddListener("UpdateStoneCount", Bind(&a, &Listener::OnNone));
  gone.reset();  // destroyed without removing its listener
  Messenger::Broadcast("UpdateStoneCount");
  // The dead target is passed over without an error, and the listener after it still runs.
  EXPECT_THAT(rec.calls, ElementsAre("a"));
}

TEST_F(MessengerTest, ACombinedCallbackIsOneListener) {
  // Joined with +, the parts run from left to right as one callback.
  const Callback<> both = Bind(&a, &Listener::OnNone) + Bind(&b, &Listener::OnNone);
  Messenger::AddListener("DoAction", both);
  EXPECT_EQ(Messenger::ListenerCount("DoAction"), 1);
  Messenger::Broadcast("DoAction");
  EXPECT_THAT(rec.calls, ElementsAre("a", "b"));
  // Removal compares whole callbacks and does not look inside a combined one, so a single part
  // takes nothing away.
  Messenger::RemoveListener("DoAction", Bind(&a, &Listener::OnNone));  // not equal to both
  EXPECT_EQ(Messenger::ListenerCount("DoAction"), 1);
  // A newly built combination with the same parts in the same order is equal to the stored one.
  Messenger::RemoveListener("DoAction", Bind(&a, &Listener::OnNone) + Bind(&b, &Listener::OnNone));
  EXPECT_FALSE(Messenger::HasEntry("DoAction"));
}

}  // namespace
