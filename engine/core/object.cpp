#include "engine/core/object.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {
namespace {
std::atomic<std::int64_t> g_next_id{1};
}

namespace detail {
void ThrowDeadReference(const std::type_info& type) {
  throw MissingReferenceError(std::string("The object of type ") + type.name() +
                              " has been destroyed but is still being accessed");
}
}  // namespace detail

namespace {

// Liveness tokens come from a free list carved out of chunks instead of one heap allocation each:
// every object and component makes one (the dig site's build makes 4,000 in a burst, which empties
// the heap's small caches). Blocks are kept for reuse, never returned; the object model runs on
// one thread. Everything here is trivially destructible, so tokens released by static handles at
// exit still find it.
union TokenBlock {
  TokenBlock* next;
  alignas(std::max_align_t) unsigned char bytes[32];
};
TokenBlock* g_free_tokens = nullptr;

void* TakeToken() {
  if (g_free_tokens == nullptr) {
    constexpr std::size_t kChunk = 256;
    auto* chunk = new TokenBlock[kChunk];
    for (std::size_t i = 0; i < kChunk; ++i) {
      chunk[i].next = g_free_tokens;
      g_free_tokens = &chunk[i];
    }
  }
  TokenBlock* b = g_free_tokens;
  g_free_tokens = b->next;
  return b;
}

void GiveToken(void* p) {
  auto* b = static_cast<TokenBlock*>(p);
  b->next = g_free_tokens;
  g_free_tokens = b;
}

template <class T>
struct TokenAllocator {
  using value_type = T;
  static constexpr bool kPooled =
      sizeof(T) <= sizeof(TokenBlock) && alignof(T) <= alignof(TokenBlock);
  TokenAllocator() = default;
  template <class U>
  TokenAllocator(const TokenAllocator<U>&) {}  // NOLINT: rebinding, as allocators do
  T* allocate(std::size_t n) {
    if constexpr (kPooled) {
      if (n == 1) return static_cast<T*>(TakeToken());
    }
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) {
    if constexpr (kPooled) {
      if (n == 1) {
        GiveToken(p);
        return;
      }
    }
    std::allocator<T>().deallocate(p, n);
  }
  friend bool operator==(const TokenAllocator&, const TokenAllocator&) { return true; }
};

// Small blocks: one free list per 16-byte size class up to kPooledBytes, filled from chunks that
// are kept for reuse (the most ever held at once), never returned. Bigger blocks go to the heap.
// Under the address sanitizer every block comes from the heap, so that a use after free is still
// caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolBlocks = false;
#else
constexpr bool kPoolBlocks = true;
#endif
constexpr std::size_t kGrain = 16;
constexpr std::size_t kPooledBytes = 1024;
constexpr std::size_t kChunkBytes = std::size_t{32} * 1024;
static_assert(kGrain >= alignof(std::max_align_t));

struct FreeBlock {
  FreeBlock* next;
};
FreeBlock* g_free_blocks[kPooledBytes / kGrain] = {};

std::size_t SizeClass(std::size_t size) {
  return (size + kGrain - 1) / kGrain - 1;
}

void Refill(std::size_t cls) {
  const std::size_t block = (cls + 1) * kGrain;
  const std::size_t n = std::max<std::size_t>(kChunkBytes / block, 8);
  auto* chunk = static_cast<unsigned char*>(::operator new(n* block));
  // Linked so that blocks are handed out in address order.
  for (std::size_t i = n; i-- > 0;) {
    auto* b = reinterpret_cast<FreeBlock*>(chunk + i * block);
    b->next = g_free_blocks[cls];
    g_free_blocks[cls] = b;
  }
}

}  // namespace

namespace detail {

void* AllocateSmall(std::size_t size) {
  if (!kPoolBlocks || size == 0 || size > kPooledBytes) return ::operator new(size);
  const std::size_t cls = SizeClass(size);
  if (g_free_blocks[cls] == nullptr) Refill(cls);
  FreeBlock* b = g_free_blocks[cls];
  g_free_blocks[cls] = b->next;
  return b;
}

void FreeSmall(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  if (!kPoolBlocks || size == 0 || size > kPooledBytes) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  const std::size_t cls = SizeClass(size);
  b->next = g_free_blocks[cls];
  g_free_blocks[cls] = b;
}

}  // namespace detail

void* Object::operator new(std::size_t size) {
  return detail::AllocateSmall(size);
}

void Object::operator delete(void* p, std::size_t size) noexcept {
  detail::FreeSmall(p, size);
}

Object::Object()
    : control_(
          std::allocate_shared<detail::ObjectControl>(TokenAllocator<detail::ObjectControl>())),
      id_(g_next_id++) {}

Object::~Object() {
  control_->alive = false;
}

void Object::Destroy(Object* obj, float delay) {
  if (obj == nullptr || !obj->control_->alive) return;
  if (!Runtime::HasCurrent()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj);
      go != nullptr && go->isTemplate() && go->transform()->parent() == nullptr) {
    Log::Error("Destroying a template is not allowed: \"" + go->name() + "\"");
    return;
  }
  if (delay <= 0.0f) obj->MarkDestroyPending();
  Runtime::Current().ScheduleDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
  if (obj == nullptr || !obj->control_->alive) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    if (go->isTemplate() && go->transform()->parent() == nullptr) {
      Log::Error("Destroying a template is not allowed: \"" + go->name() + "\"");
      return;
    }
    Lifecycle::DestroyGameObject(go);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    Lifecycle::DestroyComponent(c);
  } else {
    Log::Error("DestroyImmediate: \"" + obj->name() + "\" is not a scene object");
  }
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (obj == nullptr || !obj->control_->alive || !Runtime::HasCurrent()) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (go == nullptr) {
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  }
  if (go == nullptr || go->isTemplate()) return;
  Transform* root = go->transform()->root();
  GameObject* root_go = root->gameObject();
  Scene* persistent = Runtime::Current().scenes().persistentScene();
  if (root_go->scene() == persistent) return;
  std::unique_ptr<GameObject> owned = root_go->scene()->DetachRoot(root_go);
  persistent->AttachRoot(std::move(owned));
  Lifecycle::SetSceneRecursive(root_go, persistent);
}

}  // namespace engine
