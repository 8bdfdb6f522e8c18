// Where the game looks for its content: a folder asked for, else beside the executable's bin/
// folder, the build tree, the install prefix.
#include "app/content_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ContentDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per process: CTest runs the cases of this fixture side by side.
    root_ = fs::path(::testing::TempDir()) / ("content-dir-test-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "prefix" / "bin");
    lookup_.executable = root_ / "prefix" / "bin" / "burrow";
    lookup_.buildTree = (root_ / "source" / "content").string();
    lookup_.installed = (root_ / "usr" / "share" / "burrow").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  // A folder that looks like content.
  fs::path MakeContent(const fs::path& dir) {
    fs::create_directories(dir / "scenes");
    return dir;
  }

  fs::path root_;
  ContentLookup lookup_;
};

TEST_F(ContentDirTest, SearchedFoldersInOrderFirstWithScenesWins) {
  const fs::path beside = root_ / "prefix" / "share" / "burrow";
  EXPECT_EQ(ContentCandidates(lookup_),
            (std::vector<fs::path>{beside, lookup_.buildTree, lookup_.installed}));

  std::vector<fs::path> tried;
  EXPECT_FALSE(FindContentDir(lookup_, tried));
  EXPECT_EQ(tried.size(), 3u);

  MakeContent(lookup_.installed);
  EXPECT_EQ(FindContentDir(lookup_, tried), fs::path(lookup_.installed));
  MakeContent(lookup_.buildTree);
  EXPECT_EQ(FindContentDir(lookup_, tried), fs::path(lookup_.buildTree));
  // An installed game: its own share/burrow goes before the tree it was built from.
  MakeContent(beside);
  EXPECT_EQ(FindContentDir(lookup_, tried), beside);

  // A folder without scenes/ (a stray share/burrow) is passed over.
  fs::remove_all(beside / "scenes");
  EXPECT_EQ(FindContentDir(lookup_, tried), fs::path(lookup_.buildTree));
}

TEST_F(ContentDirTest, AFolderAskedForIsTheOnlyOneAndNeedNotHoldScenes) {
  MakeContent(lookup_.buildTree);
  const fs::path asked = root_ / "mine";
  fs::create_directories(asked);
  std::vector<fs::path> tried;

  lookup_.env = (root_ / "from-env").string();
  EXPECT_FALSE(FindContentDir(lookup_, tried)) << "a missing folder asked for gives no other";
  EXPECT_EQ(tried, std::vector<fs::path>{*lookup_.env});

  lookup_.given = asked.string();  // --content goes before the variable
  EXPECT_EQ(FindContentDir(lookup_, tried), asked);
  EXPECT_EQ(tried, std::vector<fs::path>{asked});
}

TEST(ExecutablePathTest, IsTheRunningTestBinary) {
  const fs::path self = ExecutablePath(nullptr);
  EXPECT_TRUE(self.is_absolute()) << self;
  EXPECT_TRUE(fs::exists(self)) << self;
  EXPECT_EQ(self.filename(), "app_tests");
}

}  // namespace
