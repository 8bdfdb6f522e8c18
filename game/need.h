// Need: the lookup of a scene reference the game cannot do without. When it is not set, which one
// is logged ("HollowGame: block is not set") and the caller gets none and skips its work; missing
// content never crashes a frame or a bus broadcast.
//
//   constexpr Needs Need{"HollowGame"};                       // once per file
//   if (engine::Transform* par = Need(BlockPar, "BlockPar")) ...
#pragma once

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/object.h"

struct Needs {
  std::string_view owner;                            // the class named in the message
  engine::LogLevel level = engine::LogLevel::Error;  // Warning where the order is simply dropped

  template <class T>
  T* operator()(const engine::Ref<T>& ref, std::string_view what) const {
    if (!ref) {
      engine::Log::Write(level, std::string(owner) + ": " + std::string(what) + " is not set");
      return nullptr;
    }
    return ref.get();
  }
};
