// Callback identity, multi-target calls, and calls into destroyed receivers.
#include "framework/core/callback.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace {

using CallBackDelegate::Callback;

// One log shared by the receivers, free functions and lambdas, so a test can check the order of
// calls across targets. It is static and outlives a test, which is why SetUp has to clear it.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// The tag goes in front of each entry, so the log tells apart two receivers bound with the same
// method. OnPair is const and OnText noexcept on purpose: both belong to the member pointer's
// type, and Bind has to accept them.
struct Receiver {
  std::string tag;
  void OnNone() { Calls().push_back(tag + ".none"); }
  void OnInt(int v) { Calls().push_back(tag + ".int" + std::to_string(v)); }
  void OnOther(int v) { Calls().push_back(tag + ".other" + std::to_string(v)); }
  void OnPair(int a, float b) const {
    Calls().push_back(tag + ".pair" + std::to_string(a) + "," +
                      std::to_string(static_cast<int>(b)));
  }
  void OnText(const std::string& s) noexcept { Calls().push_back(tag + ".text" + s); }
};

// A receiver whose listening face is not its first base, so its address moves on conversion.
struct Padding {
  // The virtual destructor and the field give this base a size of its own, which pushes the
  // Listener part of Both away from the start of the object.
  virtual ~Padding() = default;
  int pad = 0;
};
struct Listener {
  virtual ~Listener() = default;
  virtual void OnInt(int v) = 0;
};
struct Both : Padding, Listener {
  void OnInt(int v) override { Calls().push_back("both.int" + std::to_string(v)); }
};

// An engine object listening through an interface: still watched for destruction.
struct WatchedReceiver : engine::Object, Listener {
  void OnInt(int v) override { Calls().push_back("watched.int" + std::to_string(v)); }
  void OnNone() { Calls().push_back("watched.none"); }
};

void FreeInt(int v) {
  Calls().push_back("free.int" + std::to_string(v));
}
void OtherFreeInt(int v) {
  Calls().push_back("otherfree.int" + std::to_string(v));
}

class CallbackTest : public ::testing::Test {
 protected:
  void SetUp() override { Calls().clear(); }
  Receiver a{"a"};
  Receiver b{"b"};
};

// The callback type follows the member function's parameters, with references and const dropped.
static_assert(
    std::is_same_v<decltype(CallBackDelegate::Bind(std::declval<Receiver*>(), &Receiver::OnNone)),
                   Callback<>>);
// A const method binds from a non-const receiver, and its constness leaves no trace in the
// callback type.
static_assert(
    std::is_same_v<decltype(CallBackDelegate::Bind(std::declval<Receiver*>(), &Receiver::OnPair)),
                   Callback<int, float>>);
static_assert(
    std::is_same_v<decltype(CallBackDelegate::Bind(std::declval<Receiver*>(), &Receiver::OnText)),
                   Callback<std::string>>);

TEST_F(CallbackTest, BoundMembersCompareByReceiverAndMethod) {
  Both both;
  Listener* face = &both;
  // Already a Callback, so its copies in the table share one target and compare equal. The plain
  // lambda below is wrapped anew at each conversion, which gives two separate targets that compare
  // unequal.
  const auto lambda = Callback<int>([](int) {});
  const auto plain = [](int) {};
  struct Case {
    const char* what;
    Callback<int> lhs;
    Callback<int> rhs;
    bool equal;
  };
  const Case cases[] = {
      {"same receiver, same method, built apart", Callback<int>::Bind(&a, &Receiver::OnInt),
       CallBackDelegate::Bind(&a, &Receiver::OnInt), true},
      {"other receiver", Callback<int>::Bind(&a, &Receiver::OnInt),
       Callback<int>::Bind(&b, &Receiver::OnInt), false},
      {"other method", Callback<int>::Bind(&a, &Receiver::OnInt),
       Callback<int>::Bind(&a, &Receiver::OnOther), false},
      {"same object through base and derived pointer", Callback<int>::Bind(face, &Listener::OnInt),
       Callback<int>::Bind(&both, &Listener::OnInt), true},
      {"same free function", Callback<int>(&FreeInt), Callback<int>(FreeInt), true},
      {"other free function", Callback<int>(&FreeInt), Callback<int>(&OtherFreeInt), false},
      {"member and free function", Callback<int>::Bind(&a, &Receiver::OnInt),
       Callback<int>(&FreeInt), false},
      {"lambda and its copy", lambda, lambda, true},
      {"two lambdas with the same body", Callback<int>([](int) {}), Callback<int>([](int) {}),
       false},
      {"one lambda made into two callbacks", Callback<int>(plain), Callback<int>(plain), false},
      {"empty and empty", Callback<int>(), Callback<int>(nullptr), true},
      {"empty and bound", Callback<int>(), Callback<int>::Bind(&a, &Receiver::OnInt), false},
      {"same targets in the same order", Callback<int>::Bind(&a, &Receiver::OnInt) + lambda,
       Callback<int>::Bind(&a, &Receiver::OnInt) + lambda, true},
      {"same targets in another order", Callback<int>::Bind(&a, &Receiver::OnInt) + lambda,
       lambda + Callback<int>::Bind(&a, &Receiver::OnInt), false},
  };
  // Each pair is compared in both directions, so an equality that depends on which side is asked
  // fails here.
  for (const Case& c : cases) {
    EXPECT_EQ(c.lhs == c.rhs, c.equal) << c.what;
    EXPECT_EQ(c.rhs == c.lhs, c.equal) << c.what;
  }
}

// Bind<&Foo::OnX>(receiver) calls the method directly but is the same target as Bind(receiver,
// &Foo::OnX): a listener added with one form is removed with the other.
TEST_F(CallbackTest, AMethodNamedAtCompileTimeIsTheSameTarget) {
  EXPECT_TRUE(CallBackDelegate::Bind<&Receiver::OnInt>(&a) ==
              CallBackDelegate::Bind(&a, &Receiver::OnInt));
  EXPECT_FALSE(CallBackDelegate::Bind<&Receiver::OnInt>(&a) ==
               CallBackDelegate::Bind<&Receiver::OnOther>(&a));
  EXPECT_FALSE(CallBackDelegate::Bind<&Receiver::OnInt>(&a) ==
               CallBackDelegate::Bind<&Receiver::OnInt>(&b));

  Both both;
  Listener* face = &both;
  // The targets are a, both and b. The first call logs all three; a was added by the compile-time
  // form and is removed by the runtime form, b the other way round, so the second call reaches
  // only both.
  Callback<int> cb = CallBackDelegate::Bind<&Receiver::OnInt>(&a) +
                     CallBackDelegate::Bind<&Listener::OnInt>(face) +  // still a virtual call
                     CallBackDelegate::Bind(&b, &Receiver::OnInt);
  cb(1);
  cb -= CallBackDelegate::Bind(&a, &Receiver::OnInt);
  cb -= CallBackDelegate::Bind<&Receiver::OnInt>(&b);
  cb(2);

  auto watched = std::make_unique<WatchedReceiver>();
  const Callback<> none = CallBackDelegate::Bind<&WatchedReceiver::OnNone>(watched.get());
  watched.reset();
  // The receiver is gone, so this call logs nothing; the expected list below has no
  // "watched.none".
  none();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.int1", "both.int1", "b.int1", "both.int2"}));
  EXPECT_THROW(Callback<>::Bind<&Receiver::OnNone>(static_cast<Receiver*>(nullptr)),
               std::invalid_argument);
}

TEST_F(CallbackTest, LambdaCopiesShareTheirState) {
  int count = 0;
  // The counter n lives inside the lambda. If copying the callback copied the lambda, each would
  // count from its own 0 and count would end at 1.
  const Callback<> original([&count, n = 0]() mutable { count = ++n; });
  const Callback<> copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
  original();
  copy();
  EXPECT_EQ(count, 2);  // one lambda object behind both
}

TEST_F(CallbackTest, CallsEveryTargetInOrder) {
  Callback<int> cb = Callback<int>::Bind(&a, &Receiver::OnInt);
  cb += CallBackDelegate::Bind(&b, &Receiver::OnInt);
  cb += Callback<int>(&FreeInt);
  // A bare lambda converts to a callback on the way in. No handle to it is kept, so it could not
  // be removed again on its own.
  cb += [](int v) { Calls().push_back("lambda.int" + std::to_string(v)); };
  EXPECT_EQ(cb.targetCount(), 4);
  cb(7);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.int7", "b.int7", "free.int7", "lambda.int7"}));

  Calls().clear();
  const Callback<int, float> pair = CallBackDelegate::Bind(&a, &Receiver::OnPair);
  // The combined callback is a temporary called on the spot, so its two entries come before the
  // one from pair.
  Callback<>::Combine(CallBackDelegate::Bind(&a, &Receiver::OnNone),
                      CallBackDelegate::Bind(&b, &Receiver::OnNone))();
  pair(2, 3.0f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.none", "b.none", "a.pair2,3"}));
}

// Removal looks for the whole list to remove as one unbroken run, searching for its last
// occurrence, and changes nothing when there is none. Taking b, a out of a, b, a, b drops the
// middle two and leaves a, b; taking a out of a, b, a leaves a, b, where dropping the first match
// would leave b, a.
TEST_F(CallbackTest, RemovingTakesTheLastMatchingRun) {
  const Callback<> ca = CallBackDelegate::Bind(&a, &Receiver::OnNone);
  const Callback<> cb = CallBackDelegate::Bind(&b, &Receiver::OnNone);
  struct Case {
    const char* what;
    Callback<> from;
    Callback<> remove;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"last of two equal targets",
       ca + cb + ca,
       CallBackDelegate::Bind(&a, &Receiver::OnNone),
       {"a.none", "b.none"}},
      {"a run of two", ca + cb + ca + cb, cb + ca, {"a.none", "b.none"}},
      {"a run that is not there", ca + cb, cb + ca, {"a.none", "b.none"}},
      {"a target that is not there", ca, cb, {"a.none"}},
      {"the only target", ca, ca, {}},
      {"nothing", ca, Callback<>(), {"a.none"}},
  };
  for (const Case& c : cases) {
    Calls().clear();
    Callback<> left = c.from;
    // The removal works on a copy, so c.from is still whole for the static Remove below, which
    // must give the same result.
    left -= c.remove;
    left();
    EXPECT_EQ(Calls(), c.calls) << c.what;
    EXPECT_EQ(Callback<>::Remove(c.from, c.remove), left) << c.what;
  }
  // Removing the last target leaves a callback that tests false, just like one that was never
  // bound.
  EXPECT_FALSE(ca - ca);
}

TEST_F(CallbackTest, EmptyCallbacks) {
  EXPECT_FALSE(Callback<>());
  // An empty std::function counts as no target at all. Kept as a target it would throw
  // std::bad_function_call when called.
  EXPECT_FALSE(Callback<>(std::function<void()>()));
  // A typed null pointer, so this checks the function pointer conversion and not the one from
  // nullptr.
  void (*none)(int) = nullptr;
  EXPECT_FALSE(Callback<int>(none));
  EXPECT_TRUE(Callback<int>(&FreeInt));
  Callback<>()();  // calling an empty callback does nothing

  // A null receiver or method is refused when it is bound, so the error shows up where the mistake
  // is made and not at some later call.
  Receiver* nobody = nullptr;
  EXPECT_THROW(Callback<>::Bind(nobody, &Receiver::OnNone), std::invalid_argument);
  void (Receiver::*no_method)() = nullptr;
  EXPECT_THROW(Callback<>::Bind(&a, no_method), std::invalid_argument);
}

TEST_F(CallbackTest, ExceptionFromATargetStopsTheRest) {
  Callback<> cb = CallBackDelegate::Bind(&a, &Receiver::OnNone);
  cb += [] { throw std::runtime_error("boom"); };
  cb += CallBackDelegate::Bind(&b, &Receiver::OnNone);
  // The exception reaches the caller unchanged. Targets before the throwing one have already run
  // and are not undone; b, after it, is never called.
  EXPECT_THROW(cb(), std::runtime_error);
  EXPECT_EQ(Calls(), std::vector<std::string>{"a.none"});
}

TEST_F(CallbackTest, TargetsOfDestroyedObjectsAreSkipped) {
  auto watched = std::make_unique<WatchedReceiver>();
  auto direct = std::make_unique<WatchedReceiver>();
  // Listener does not derive from engine::Object, so the static type says nothing about lifetime;
  // the callback must still notice when the object behind the pointer is destroyed.
  Listener* face = watched.get();
  Callback<int> cb = Callback<int>::Bind(face, &Listener::OnInt);  // through the interface
  cb += CallBackDelegate::Bind(&a, &Receiver::OnInt);
  Callback<> none = CallBackDelegate::Bind(direct.get(), &WatchedReceiver::OnNone);

  cb(1);
  watched.reset();
  direct.reset();
  cb(2);  // a call into the freed object would be caught by the address sanitizer
  none();
  // A dead target is passed over without ending the call: the second round still reaches a, which
  // comes after it.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"watched.int1", "a.int1", "a.int2"}));
}

TEST_F(CallbackTest, AReceiverAtTheAddressOfADestroyedOneIsAnotherReceiver) {
  // Liveness tokens are part of identity, so a dead entry never matches a new object that the
  // allocator placed where the old one lived.
  alignas(WatchedReceiver) unsigned char storage[sizeof(WatchedReceiver)];
  // Placement new in the same storage makes both objects share one address for certain, where two
  // heap allocations would only do so by chance. The destructors must then be called by hand.
  auto* first = new (storage) WatchedReceiver;
  const Callback<> old = CallBackDelegate::Bind(first, &WatchedReceiver::OnNone);
  first->~WatchedReceiver();
  auto* second = new (storage) WatchedReceiver;
  EXPECT_FALSE(old == CallBackDelegate::Bind(second, &WatchedReceiver::OnNone));
  // The old callback must stay silent even though a live object of the same type now sits at the
  // address it was bound to.
  old();
  EXPECT_TRUE(Calls().empty());
  second->~WatchedReceiver();
}

TEST_F(CallbackTest, ATargetMayReplaceTheCallbackCallingIt) {
  struct Owner {
    Callback<> cb;
  } owner;
  // The lambda holds a reference to the owner that stores it, so it can replace the very callback
  // it is being called through.
  owner.cb = [&owner] {
    owner.cb = nullptr;  // drops the lambda that is running
    Calls().push_back("replaced");
  };
  owner.cb += CallBackDelegate::Bind(&a, &Receiver::OnNone);
  owner.cb();
  // The call in progress finishes with the targets it started with, so a is still called after the
  // first target has emptied owner.cb. The change only shows afterwards, when the callback tests
  // false.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"replaced", "a.none"}));
  EXPECT_FALSE(owner.cb);
}

}  // namespace
