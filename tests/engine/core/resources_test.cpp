// Resources::LoadAll over a folder of image files: every image once (whatever its suffix), JSON
// assets of the asked type, nothing from subfolders; image assets are named after their files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/material.h"
#include "engine/assets/texture.h"
#include "engine/core/resources.h"
#include "engine/register_types.h"
#include "tests/engine/engine_fixture.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// Builds a small resource folder on disk and points a fresh Runtime at it, so that listing runs
// against real files.
class ResourcesListTest : public EngineTest {
 protected:
  ResourcesListTest() {
    RegisterEngineTypes();
    // Leftovers of an interrupted run would make copy_file fail, as it does not overwrite by
    // default.
    fs::remove_all(root);
    const fs::path dot = fs::path(BURROW_TEST_FIXTURES) / "resources/Images/Dot.png";
    for (const char* file : {"Pics/B.png", "Pics/A.png", "Pics/A.jpg", "Pics/Sub/Deep.png"}) {
      fs::create_directories((root / "resources" / file).parent_path());
      fs::copy_file(dot, root / "resources" / file);
    }
    std::ofstream(root / "resources/Pics/Glass.json") << R"({ "type": "Material" })";
    // The old Runtime is released first; assigning alone would build the new one while the old
    // still existed.
    rt.reset();
    rt = std::make_unique<Runtime>(root.string());
  }
  ~ResourcesListTest() override {
    // The Runtime goes before the files it was opened on.
    rt.reset();
    fs::remove_all(root);
  }
  // Initialised before the constructor body runs, which already uses it.
  const fs::path root = fs::path(::testing::TempDir()) / "burrow-resources-list";
};

// Pics holds three images but only two names, as A.png and A.jpg share the path "Pics/A". B was
// written first, yet A is listed first.
TEST_F(ResourcesListTest, LoadAllFindsEachImageOnceNamedAfterItsFile) {
  std::vector<std::string> names, paths;
  for (const Sprite* s : Resources::LoadAll<Sprite>("Pics")) {
    names.push_back(s->name());
    paths.push_back(s->resourcePath());
    EXPECT_EQ(s->rect, (Vec4{0, 0, 2, 2}));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(paths, (std::vector<std::string>{"Pics/A", "Pics/B"}));

  const std::vector<Material*> materials = Resources::LoadAll<Material>("Pics");
  ASSERT_EQ(materials.size(), 1u);
  EXPECT_EQ(materials[0]->resourcePath(), "Pics/Glass");
  EXPECT_TRUE(Resources::LoadAll<Sprite>("Missing").empty());
}

}  // namespace
}  // namespace engine::testing
