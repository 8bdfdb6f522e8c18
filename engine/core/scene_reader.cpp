/*
 * Holds the program's one scene reader and hands it out only when all four of its functions are
 * set.
 */
#include "engine/core/scene_reader.h"

#include "engine/core/content_error.h"

namespace engine {
namespace {
// The local static is built on first use, so installing doesn't depend on initialization order.
SceneReader& Installed() {
  static SceneReader reader;
  return reader;
}
}  // namespace

void SetSceneReader(SceneReader reader) {
  Installed() = std::move(reader);
}

const SceneReader& GetSceneReader() {
  const SceneReader& r = Installed();
  if (!r.readScene || !r.readSceneText || !r.readTemplate || !r.clone) {
    throw ContentError("no scene reader installed");
  }
  return r;
}

}  // namespace engine
