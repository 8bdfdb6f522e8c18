// The game's start as the executable makes it: the build list start (0), home (1), cell (2), then
// the start scene loaded at once. For tests that go through the game's own flow.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/runtime.h"

namespace game_testing {

inline void BootGame(engine::Runtime& rt) {
  const std::filesystem::path scenes = std::filesystem::path(BURROW_CONTENT_DIR) / "scenes";
  std::vector<std::string> build;
  for (const char* name : {"start", "home", "cell"})
    build.push_back((scenes / (std::string(name) + ".scene.json")).string());
  rt.scenes().SetBuildList(build);
  rt.scenes().LoadSceneFileNow(build.front());
}

}  // namespace game_testing
