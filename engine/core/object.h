// Object: base of everything the engine names and destroys (game objects, components,
// configuration assets), and Ref<T>, the weak handle with a liveness test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace engine {

class GameObject;
class Transform;
template <class T>
class FieldBuilder;  // a type's field description (type_registry.h)

namespace detail {
// Shared between an object and every handle to it; cleared when the object dies.
struct ObjectControl {
  bool alive = true;
};
[[noreturn]] void ThrowDeadReference(const std::type_info& type);

// The engine's small-block store (objects, components, the collision world's nodes): free lists
// per 16-byte size class, memory kept for reuse. FreeSmall takes the size given to AllocateSmall.
// Main thread only.
void* AllocateSmall(std::size_t size);
void FreeSmall(void* p, std::size_t size) noexcept;
}  // namespace detail

// Dereferencing a handle whose object has been destroyed.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Objects and components come from the small-block store (AllocateSmall): the dig site makes
  // and destroys thousands at once, and the blocks' stones, colliders, ... lie side by side
  // instead of wherever the heap had room. Placement and over-aligned forms are the global ones.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t align) {
    return ::operator new(size, align);
  }
  static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(p, align);
  }
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

  std::int64_t GetInstanceID() const { return id_; }
  virtual const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }

  const std::shared_ptr<detail::ObjectControl>& control() const { return control_; }

  // True once Destroy has been asked for; the object still lives until the end of the frame.
  bool destroyPending() const { return destroy_pending_; }

  // Deferred destroy: the object dies at the end of the frame (after `delay` seconds of game
  // time when one is given). Destroying a game object destroys its children; destroying a
  // component removes it from its object. A null or already dead object is ignored.
  static void Destroy(Object* obj, float delay = 0.0f);
  // Destroys at once, running the disable and destroy steps now.
  static void DestroyImmediate(Object* obj);
  // Keeps the object's root alive across scene loads.
  static void DontDestroyOnLoad(Object* obj);

 protected:
  void MarkDestroyPending() { destroy_pending_ = true; }
  friend class Runtime;
  friend class Lifecycle;

 private:
  std::shared_ptr<detail::ObjectControl> control_;
  std::int64_t id_;
  std::string name_;
  bool destroy_pending_ = false;
};

// Weak handle to an Object (or a type derived from it). A destroyed object reads as none.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}                                        // NOLINT: implicit like a pointer
  Ref(T* p) : ptr_(p), control_(p ? p->control() : nullptr) {}  // NOLINT: implicit like a pointer
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT

  bool alive() const { return control_ && control_->alive; }
  explicit operator bool() const { return alive(); }
  T* get() const { return alive() ? ptr_ : nullptr; }
  T* operator->() const {
    if (!alive()) detail::ThrowDeadReference(typeid(T));
    return ptr_;
  }
  T& operator*() const { return *operator->(); }
  void reset() {
    ptr_ = nullptr;
    control_.reset();
  }

  // Identity, as a pointer compares; a dead handle equals none.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<detail::ObjectControl> control_;
};

// A listener that runs `fn` on `owner` while the owner lives and does nothing once it is gone, for
// widgets and events that may outlive their owner:
//   SellBtn->onClick.AddListener(WhileAlive(this, &SellPanel::OnSell));
template <class T, class... Args>
auto WhileAlive(T* owner, void (T::*fn)(Args...)) {
  return [self = Ref<T>(owner), fn](Args... args) {
    if (T* s = self.get()) (s->*fn)(args...);
  };
}

// Liveness test of a raw pointer's object through a handle made earlier.
template <class T>
bool IsAlive(const Ref<T>& ref) {
  return ref.alive();
}

}  // namespace engine
