// Streaming assets: which paths and file:// addresses count as files of the folder (escapes by
// "..", by a symbolic link or to another host do not), and reading and decoding with errors.
#include "engine/net/streaming_assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/file_bytes.h"
#include "engine/engine_fixture.h"
#include "engine/net/asset_reader.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// Builds a small tree on disk for each test: a streaming folder with a picture and a text, and
// beside it a file that lies outside. The runtime is pointed at the inner folder only.
class StreamingAssetsTest : public EngineTest {
 protected:
  StreamingAssetsTest() {
    // The test's name is part of the path, so tests of this class do not share a folder.
    root =
        fs::temp_directory_path() /
        ("burrow-streaming-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left, which would otherwise make copy_file or
    // create_symlink fail.
    fs::remove_all(root);
    fs::create_directories(root / "streaming" / "sub");
    // The space in the new name makes the address tests go through percent-escaping.
    fs::copy_file(Fixture("resources/Images/Dot.png"), root / "streaming" / "sub" / "a dot.png");
    std::ofstream(root / "streaming" / "note.txt") << "not a picture";
    std::ofstream(root / "secret.txt") << "outside";
    // The link lies inside the folder but its target does not, so judging by the path text alone
    // would let it through.
    fs::create_symlink(root / "secret.txt", root / "streaming" / "link.txt");
    rt->app().streamingAssetsPath = (root / "streaming").string();
  }
  ~StreamingAssetsTest() override { fs::remove_all(root); }

  // Resolves links in the path, since the system's temporary folder may itself be reached through
  // one and the expected addresses need the real path.
  std::string Folder() const { return fs::weakly_canonical(root / "streaming").generic_string(); }

  fs::path root;
};

TEST_F(StreamingAssetsTest, FileAddressesCountOnlyInsideTheFolder) {
  const std::string f = Folder();
  const struct {
    std::string url;
    std::optional<std::string> want;
  } cases[] = {
      {"file://" + f + "/sub/a%20dot.png", "sub/a dot.png"},
      {"FILE://localhost" + f + "/note.txt", "note.txt"},
      {"file://" + f + "/sub/../note.txt", "note.txt"},
      {"file://" + f + "/../secret.txt", std::nullopt},
      {"file://" + f + "/%2E%2E/secret.txt", std::nullopt},
      {"file://" + f + "/link.txt", std::nullopt},  // a link that leads out
      {"file://" + f, std::nullopt},                // the folder itself
      {"file://example.com" + f + "/note.txt", std::nullopt},
      {"file://" + f + "/note.txt?x", std::nullopt},
      {"file://" + f + "/bad%2", std::nullopt},
      {"http://127.0.0.1" + f + "/note.txt", std::nullopt},
  };
  // The scheme matches in any case and localhost counts as this machine. Dots written as %2E%2E
  // must be treated like plain ones, while a query or an incomplete escape makes the whole address
  // not count. An inner ".." is fine as long as the result stays in the folder.
  for (const auto& c : cases) {
    EXPECT_EQ(StreamingAssets::FromFileUrl(c.url), c.want) << c.url;
  }
  EXPECT_EQ(StreamingAssets::FileUrl("sub/a dot.png"), "file://" + f + "/sub/a%20dot.png");
  // The two functions undo each other for a file of the folder.
  EXPECT_EQ(StreamingAssets::FromFileUrl(StreamingAssets::FileUrl("note.txt")), "note.txt");
}

TEST_F(StreamingAssetsTest, ReadsAndDecodesWithClearErrors) {
  std::string error;
  std::unique_ptr<Texture2D> tex = StreamingAssets::LoadTexture("sub/a dot.png", error);
  ASSERT_NE(tex, nullptr) << error;
  EXPECT_GT(tex->width(), 0);

  // Two kinds of failure are kept apart: a path within the folder with no regular file there, as
  // with the directory "sub", and a path that does not count as the folder's own. The empty path
  // is of the second kind.
  const struct {
    const char* relative;
    const char* error;
  } failures[] = {
      {"missing.png", "no such file"},
      {"sub", "no such file"},
      {"../secret.txt", "not a file of the streaming-assets folder"},
      {"link.txt", "not a file of the streaming-assets folder"},
      {"/etc/hostname", "not a file of the streaming-assets folder"},
      {"", "not a file of the streaming-assets folder"},
  };
  for (const auto& c : failures) {
    // Without this, a case that set no message could pass on the text of the one before it.
    error.clear();
    EXPECT_EQ(StreamingAssets::LoadTexture(c.relative, error), nullptr) << c.relative;
    EXPECT_EQ(error, c.error) << c.relative;
  }
  error.clear();
  EXPECT_EQ(StreamingAssets::LoadTexture("note.txt", error), nullptr);
  // The file is read but holds no picture. Only the start of the message is compared, as more
  // detail may follow.
  EXPECT_TRUE(error.starts_with("image could not be decoded")) << error;

  rt->app().streamingAssetsPath.clear();  // no folder: nothing is ours
  EXPECT_EQ(StreamingAssets::PathFor("note.txt"), std::nullopt);
}

// The phone reads from its APK: whatever reader is set serves every streaming-asset read.
class TableReader final : public AssetReader {
 public:
  // Keeps each path in the order it was asked for, including those that are refused.
  std::vector<std::string> asked;
  std::vector<std::uint8_t> picture;
  std::optional<std::vector<std::uint8_t>> Read(std::string_view relative, std::size_t maxBytes,
                                                std::string& error) override {
    asked.emplace_back(relative);
    // Knows a single file; anything else fails with the same words as a missing file on disk.
    if (relative != "sub/a dot.png") {
      error = "no such file";
      return std::nullopt;
    }
    // The size limit is handed to the reader, so each reader has to respect it itself.
    EXPECT_EQ(maxBytes, StreamingAssets::kMaxFileBytes);
    return picture;
  }
};

TEST_F(StreamingAssetsTest, ReadsGoThroughTheAssetReaderThatIsSet) {
  auto reader = std::make_shared<TableReader>();
  reader->picture = ReadFileBytes(Fixture("resources/Images/Dot.png")).value();
  SetAssetReader(reader);
  std::string error;
  std::unique_ptr<Texture2D> tex = StreamingAssets::LoadTexture("sub/a dot.png", error);
  EXPECT_NE(tex, nullptr) << error;
  EXPECT_FALSE(StreamingAssets::ReadBytes("note.txt", error));  // on disk, but not in the APK
  EXPECT_EQ(error, "no such file");
  // Both reads arrived here with their relative paths unchanged, and the refusal was not followed
  // by a second attempt.
  EXPECT_EQ(reader->asked, (std::vector<std::string>{"sub/a dot.png", "note.txt"}));
  SetAssetReader(nullptr);  // files again
  // The same file that the table refused is found again, now that reads go to the folder.
  EXPECT_TRUE(StreamingAssets::ReadBytes("note.txt", error)) << error;
}

}  // namespace
}  // namespace engine::testing
