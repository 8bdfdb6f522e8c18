// Scene and template files: the first byte picks scene or template, the rest is the file's text.
// Every registered type of the game is known, and templates resolve in the game's content.
#include <memory>

#include "engine/assets/scene_loader.h"
#include "engine/core/content_error.h"
#include "engine/core/runtime.h"
#include "fuzz/fuzz_target.h"
#include "game/register_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Runtime* runtime = [] {
    auto* rt = new engine::Runtime(BURROW_CONTENT_DIR);  // lives for the whole run
    RegisterGameTypes();
    return rt;
  }();
  (void)runtime;
  if (size == 0) return 0;
  const std::string text = fuzz::Text(data + 1, size - 1);
  try {
    // The objects are built outside every scene and go with their handles.
    if (data[0] % 2 == 0) {
      engine::LoadSceneObjectsFromText("fuzz.scene.json", text);
    } else {
      engine::LoadTemplateObjectFromText("fuzz.template.json", text);
    }
  } catch (const engine::ContentError&) {
    // broken content: the loader's answer
  }
  return 0;
}
