// Callback types of the game (CallBackDelegate::Callback<>, <T>, <T, U>): no result, one or more
// targets called in order.
//
// Sections:
//   Target          one bound member, free function or other callable, and its identity
//   Callback<...>   the multi-target callback: build, combine, remove, compare, call
//   Bind            free helper that deduces the argument types from the member function
//
// Identity: a bound member is (receiving object, member function), so two callbacks built apart
// from the same object and method are equal; that is how listeners unsubscribe with a freshly
// built callback. A free function is identified by its address. Any other callable (lambda,
// std::function) gets its own identity when the callback is made; copies share it.
//
// A receiver that is an engine::Object is watched: once it has been destroyed its targets are
// skipped, since a call into a freed object would be a crash. Other receivers must outlive the
// callback (remove the listener when disabled, as every component does).
//
// Targets are held in an immutable shared list, so copying a callback costs a reference count,
// and a target may reassign or drop the very callback that is calling it.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/object.h"

class Messenger;

namespace CallBackDelegate {

template <class... Args>
class Callback;

namespace detail {

template <class T>
struct IsCallback : std::false_type {};
template <class... A>
struct IsCallback<Callback<A...>> : std::true_type {};

template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

// The callback type a member function fits: its parameters with references and const dropped.
template <class M>
struct MethodTraits;
template <class C, class Ret, class... P>
struct MethodTraits<Ret (C::*)(P...)> {
  using Type = Callback<std::remove_cvref_t<P>...>;
};
template <class C, class Ret, class... P>
struct MethodTraits<Ret (C::*)(P...) const> {
  using Type = Callback<std::remove_cvref_t<P>...>;
};
template <class C, class Ret, class... P>
struct MethodTraits<Ret (C::*)(P...) noexcept> {
  using Type = Callback<std::remove_cvref_t<P>...>;
};
template <class C, class Ret, class... P>
struct MethodTraits<Ret (C::*)(P...) const noexcept> {
  using Type = Callback<std::remove_cvref_t<P>...>;
};

// Room for a member function pointer (two words on the Itanium ABI, also with virtual bases).
inline constexpr std::size_t kMethodBytes = 2 * sizeof(void*);

// The object address a receiver is known by: the most derived object, so that binding through
// a base pointer and through the derived pointer names the same receiver.
template <class R>
const void* ReceiverIdentity(R* receiver) {
  if constexpr (std::is_polymorphic_v<R>) {
    return const_cast<const void*>(dynamic_cast<const volatile void*>(receiver));
  } else {
    return const_cast<const void*>(static_cast<const volatile void*>(receiver));
  }
}

// The liveness token of a receiver that is an engine object (also reached through an interface).
template <class R>
std::shared_ptr<engine::detail::ObjectControl> ReceiverControl(R* receiver) {
  if constexpr (std::is_base_of_v<engine::Object, R>) {
    return receiver->control();
  } else if constexpr (std::is_polymorphic_v<R>) {
    const auto* object = dynamic_cast<const engine::Object*>(receiver);
    return object ? object->control() : nullptr;
  } else {
    return nullptr;
  }
}

}  // namespace detail

// A callable other than a callback that a Callback<Args...> can be made from.
template <class F, class... Args>
concept CallbackTarget = !detail::IsCallback<std::remove_cvref_t<F>>::value &&
                         !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
                         std::is_invocable_v<std::decay_t<F>&, const Args&...>;

// ---------------------------------------------------------------------------------------------
// Callback<Args...>
// ---------------------------------------------------------------------------------------------
template <class... Args>
class Callback {
  static_assert((std::is_same_v<Args, std::remove_cvref_t<Args>> && ...),
                "callback argument types are plain types: Callback<Foo>, not Callback<const Foo&>");
  static_assert((!std::is_array_v<Args> && ...) && (!std::is_function_v<Args> && ...),
                "callback argument types are plain types: use a pointer, not an array");

 public:
  Callback() = default;
  Callback(std::nullptr_t) {}  // NOLINT: implicit, like an empty delegate

  // Any callable taking the arguments: a lambda, std::function or free function pointer.
  // An empty std::function or a null function pointer makes an empty callback.
  template <CallbackTarget<Args...> F>
  Callback(F&& f) {  // NOLINT: implicit, so a lambda can be passed where a callback is expected
    using D = std::decay_t<F>;
    if constexpr (std::is_pointer_v<D> && std::is_function_v<std::remove_pointer_t<D>>) {
      const D pointer = f;
      if (pointer == nullptr) return;
      Target t;
      t.invoke = &InvokeStored<D>;
      t.kind = &typeid(D);
      t.same = &SameStored<D>;
      Store(t, pointer);
      targets_ = One(std::move(t));
    } else {
      if constexpr (detail::IsStdFunction<D>::value) {
        if (!f) return;
      }
      Target t;
      t.invoke = &InvokeCallable<D>;
      t.callable = std::make_shared<D>(std::forward<F>(f));
      t.receiver = t.callable.get();
      targets_ = One(std::move(t));
    }
  }

  // Member function `method` of `receiver`. Throws std::invalid_argument for a null receiver or
  // method: such a callback could only crash when called.
  template <class R, class M>
  requires std::is_member_function_pointer_v<M> && std::is_invocable_v<M, R*, const Args&...>
  static Callback Bind(R* receiver, M method) {
    return Member(receiver, method, &InvokeMember<R, M>);
  }

  // The same with the member function named at compile time (Bind<&Foo::OnX>(this)): equal to
  // Bind(this, &Foo::OnX) in every way, but a call goes straight into the method, which the
  // compiler can inline; for listeners that a broadcast reaches by the hundred.
  template <auto Method, class R>
  requires std::is_member_function_pointer_v<decltype(Method)> &&
      std::is_invocable_v<decltype(Method), R*, const Args&...>
  static Callback Bind(R* receiver) {
    static_assert(Method != nullptr, "Callback::Bind<Method>: null member function");
    return Member(receiver, Method, &InvokeFixed<R, Method>);
  }

  explicit operator bool() const { return targets_ != nullptr; }
  int targetCount() const { return targets_ ? static_cast<int>(targets_->size()) : 0; }

  // Calls every target in order; targets of destroyed objects are skipped. An exception from a
  // target propagates and the remaining targets are not called. Calling an empty callback does
  // nothing.
  void operator()(const Args&... args) const {
    const std::shared_ptr<const Targets> hold = targets_;  // a target may reassign this callback
    if (hold) CallAll(*hold, args...);
  }

  // Appends the targets of `other` (called after this one's).
  Callback& operator+=(const Callback& other) {
    if (!other.targets_) return *this;
    if (!targets_) {
      targets_ = other.targets_;
      return *this;
    }
    Targets merged;
    merged.reserve(targets_->size() + other.targets_->size());
    merged.insert(merged.end(), targets_->begin(), targets_->end());
    merged.insert(merged.end(), other.targets_->begin(), other.targets_->end());
    targets_ = std::make_shared<const Targets>(std::move(merged));
    return *this;
  }

  // Removes the last run of targets equal to those of `other`; no change when there is none.
  Callback& operator-=(const Callback& other) {
    if (!targets_ || !other.targets_) return *this;
    const Targets& mine = *targets_;
    const Targets& theirs = *other.targets_;
    if (theirs.size() > mine.size()) return *this;
    for (std::size_t start = mine.size() - theirs.size() + 1; start-- > 0;) {
      bool match = true;
      for (std::size_t i = 0; i < theirs.size() && match; ++i) {
        match = SameTarget(mine[start + i], theirs[i]);
      }
      if (!match) continue;
      if (mine.size() == theirs.size()) {
        targets_.reset();
        return *this;
      }
      Targets rest;
      rest.reserve(mine.size() - theirs.size());
      rest.insert(rest.end(), mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(start));
      rest.insert(rest.end(), mine.begin() + static_cast<std::ptrdiff_t>(start + theirs.size()),
                  mine.end());
      targets_ = std::make_shared<const Targets>(std::move(rest));
      return *this;
    }
    return *this;
  }

  static Callback Combine(Callback a, const Callback& b) { return a += b; }
  static Callback Remove(Callback from, const Callback& what) { return from -= what; }
  friend Callback operator+(Callback a, const Callback& b) { return a += b; }
  friend Callback operator-(Callback a, const Callback& b) { return a -= b; }

  // Equal when both hold equal targets in the same order (both empty counts as equal).
  friend bool operator==(const Callback& a, const Callback& b) {
    if (a.targets_ == b.targets_) return true;
    if (!a.targets_ || !b.targets_ || a.targets_->size() != b.targets_->size()) return false;
    for (std::size_t i = 0; i < a.targets_->size(); ++i) {
      if (!SameTarget((*a.targets_)[i], (*b.targets_)[i])) return false;
    }
    return true;
  }

 private:
  friend class ::Messenger;

  struct Target {
    // Called with `receiver` (a bound member's object, another callable's stored object) and the
    // target itself; the broadcast loop passes both from its packed array.
    void (*invoke)(void* receiver, const Target&, const Args&...) = nullptr;
    // Member functions and free functions: the pointer's type, a comparison of two stored
    // pointers of that type, and the pointer itself. Null for other callables.
    const std::type_info* kind = nullptr;
    bool (*same)(const Target&, const Target&) = nullptr;
    unsigned char stored[detail::kMethodBytes] = {};
    void* receiver = nullptr;  // as the receiver type the target was bound with; other callables'
    const void* identity = nullptr;                          // most derived receiver object
    std::shared_ptr<engine::detail::ObjectControl> control;  // set for engine objects
    std::shared_ptr<void> callable;  // other callables; its address is the identity

    // The receiver's liveness flag, or one that is always set: read without a null test.
    const bool* aliveFlag() const { return control ? &control->alive : &kAlways; }
  };
  static constexpr bool kAlways = true;
  using Targets = std::vector<Target>;

  static std::shared_ptr<const Targets> One(Target t) {
    Targets v;
    v.push_back(std::move(t));
    return std::make_shared<const Targets>(std::move(v));
  }

  template <class R, class M>
  static Callback Member(R* receiver, M method,
                         void (*invoke)(void*, const Target&, const Args&...)) {
    if (receiver == nullptr) throw std::invalid_argument("Callback::Bind: null receiver");
    if (method == nullptr) throw std::invalid_argument("Callback::Bind: null member function");
    Target t;
    t.invoke = invoke;
    t.kind = &typeid(M);
    t.same = &SameStored<M>;
    t.receiver = const_cast<void*>(static_cast<const volatile void*>(receiver));
    t.identity = detail::ReceiverIdentity(receiver);
    t.control = detail::ReceiverControl(receiver);
    Store(t, method);
    Callback cb;
    cb.targets_ = One(std::move(t));
    return cb;
  }

  template <class P>
  static void Store(Target& t, P p) {
    static_assert(sizeof(P) <= detail::kMethodBytes && std::is_trivially_copyable_v<P>);
    std::memcpy(t.stored, &p, sizeof(P));
  }
  template <class P>
  static P Load(const Target& t) {
    P p;
    std::memcpy(&p, t.stored, sizeof(P));
    return p;
  }

  template <class R, class M>
  static void InvokeMember(void* receiver, const Target& t, const Args&... args) {
    (static_cast<R*>(receiver)->*Load<M>(t))(args...);
  }
  // The method is known here, so it is called (and usually inlined) straight away.
  template <class R, auto Method>
  static void InvokeFixed(void* receiver, const Target&, const Args&... args) {
    (static_cast<R*>(receiver)->*Method)(args...);
  }
  template <class P>
  static void InvokeStored(void*, const Target& t, const Args&... args) {
    Load<P>(t)(args...);
  }
  template <class F>
  static void InvokeCallable(void* receiver, const Target&, const Args&... args) {
    std::invoke(*static_cast<F*>(receiver), args...);
  }
  template <class P>
  static bool SameStored(const Target& a, const Target& b) {
    return Load<P>(a) == Load<P>(b);
  }

  static bool SameTarget(const Target& a, const Target& b) {
    if (a.kind == nullptr || b.kind == nullptr) {
      return a.kind == b.kind && a.callable == b.callable;
    }
    // The liveness token tells apart two objects that lived at the same address in turn.
    return *a.kind == *b.kind && a.identity == b.identity && a.control == b.control && a.same(a, b);
  }

  static void CallAll(const Targets& targets, const Args&... args) {
    for (const Target& t : targets) {
      if (t.control && !t.control->alive) continue;
      t.invoke(t.receiver, t, args...);
    }
  }

  std::shared_ptr<const Targets> targets_;
};

// CallBackDelegate::Bind(this, &Foo::OnX): the callback type follows the method's parameters.
template <class R, class M>
requires std::is_member_function_pointer_v<M>
auto Bind(R* receiver, M method) {
  return detail::MethodTraits<M>::Type::Bind(receiver, method);
}

// CallBackDelegate::Bind<&Foo::OnX>(this): the same callback, calling the method directly.
template <auto Method, class R>
requires std::is_member_function_pointer_v<decltype(Method)>
auto Bind(R* receiver) {
  return detail::MethodTraits<decltype(Method)>::Type::template Bind<Method>(receiver);
}

}  // namespace CallBackDelegate
