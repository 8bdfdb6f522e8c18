/*
 * Checks the build settings object: the defaults of a new one, the field list registered for its
 * files, loading through the resource system, and the lookups for textures and the keystore
 * password. The fixture registers the types before each test body. Tests that call Instance() also
 * build an engine::Runtime over a content folder first, because the settings are loaded from
 * there; the others work on a local object, the registry or the environment alone.
 */
#include "game_data/game_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "game_data/register_types.h"

namespace {

namespace fs = std::filesystem;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// signed char gives for the bytes of non-ASCII text.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

class GameConfigTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the registration repeats when tests share a
  // process.
  GameConfigTest() { RegisterGameDataTypes(); }
};

TEST_F(GameConfigTest, NewAssetDefaults) {
  const GameConfig c;
  EXPECT_TRUE(c.isSetImg);
  EXPECT_FALSE(c.isSetScreenLogo);
  EXPECT_FALSE(c.islockFPS);
  EXPECT_TRUE(c.isRelease);
  EXPECT_FALSE(c.is32);
  EXPECT_FALSE(c.isBuildAab);
  EXPECT_TRUE(c.isOnlyBuild);
  EXPECT_EQ(c.PT, PlatformType::Android);
  EXPECT_EQ(c.KeyName, "Key.jks");
  EXPECT_EQ(c.BundleVersionNum, 0);
  EXPECT_TRUE(c.CompanyName.empty() && c.AppName.empty() && c.PackageName.empty());
  EXPECT_TRUE(c.LocalExe.empty() && c.SDKPath.empty() && c.TexAsset.empty());
}

TEST_F(GameConfigTest, FilesCarryEveryFieldInOrderAndNoPassword) {
  const engine::TypeInfo* info = engine::TypeRegistry::Global().Find("GameConfig");
  ASSERT_NE(info, nullptr);
  std::vector<std::string> names;
  for (const auto& f : info->fields)
    names.push_back(f.name);
  // The vectors are compared whole, so an added, dropped, renamed or moved field fails, not only a
  // missing one.
  const std::vector<std::string> expected{
      "CompanyName", "AppName",    "ChannelName",     "VersionNum", "BundleVersionNum",
      "PackageName", "isSetImg",   "isSetScreenLogo", "islockFPS",  "isRelease",
      "is32",        "isBuildAab", "isOnlyBuild",     "PT",         "LocalExe",
      "SDKPath",     "TexAsset",   "KeyName"};
  EXPECT_EQ(names, expected);

  // The shipped file: no field, and no text at all, that looks like a password.
  std::ifstream in(fs::path(BURROW_CONTENT_DIR) / "resources" / "GameConfig.json");
  // A file that did not open would read as empty text, and the search below would then pass
  // without having checked anything.
  ASSERT_TRUE(in);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Lower(text).find("pass"), std::string::npos);
}

TEST_F(GameConfigTest, ShippedSettingsLoad) {
  engine::Runtime rt(BURROW_CONTENT_DIR);
  const GameConfig* c = GameConfig::Instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(GameConfig::Instance(), c);
  EXPECT_TRUE(c->isRelease);
  EXPECT_EQ(c->KeyName, "Key.jks");
  EXPECT_EQ(c->PT, PlatformType::Android);

  // From here on c may dangle, so the test asks Instance() again and does not compare addresses,
  // which an allocator may reuse.
  engine::Resources::UnloadUnusedAssets();
  const GameConfig* again = GameConfig::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isRelease);  // a stale pointer here would be a use after free
}

TEST_F(GameConfigTest, AFileThatStillHoldsAPasswordIsRefusedWithoutEchoingIt) {
  const fs::path content = fs::path(::testing::TempDir()) / "burrow-gameconfig-password";
  fs::create_directories(content / "resources");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // runtime reads it.
  std::ofstream(content / "resources" / "GameConfig.json")
      << R"({ "type": "GameConfig", "fields": { "isRelease": false, "KeyPassWord": "s3cr3t-997" } })";

  engine::Runtime rt(content.string());
  engine::LogCapture log;
  // One unknown field refuses the whole asset: the result is null, not an object with isRelease
  // already set to false.
  EXPECT_EQ(GameConfig::Instance(), nullptr);
  EXPECT_TRUE(log.Contains("unknown field \"KeyPassWord\""));
  for (const engine::LogEntry& e : log.entries()) {
    EXPECT_EQ(e.message.find("s3cr3t"), std::string::npos) << e.message;
  }
  fs::remove_all(content);
}

TEST_F(GameConfigTest, TexturesByBuildSlot) {
  GameConfig c;
  c.TexAsset = {"Build/icon", "Build/splash", "Build/wx", "Build/logo"};
  struct Case {
    const char* name;
    const std::string* expected;
  };
  // The rows point at elements of c.TexAsset, so the list must not grow or be reassigned until the
  // loop is done. The loop compares addresses, which means GetTexture has to return the list's own
  // entry and not a copy.
  const Case cases[] = {
      {"Icon", &c.TexAsset[0]},
      {"Splash", &c.TexAsset[1]},
      {"WX", &c.TexAsset[2]},
      {"Logo", &c.TexAsset[3]},
      {"", nullptr},
      {"icon", nullptr},
      {"Other", nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(c.GetTexture(k.name), k.expected);
  }

  c.TexAsset.resize(2);  // a short list: the missing slots are none, not a read past the end
  // Two entries leave slots 0 and 1, so "Splash" is the last name that still resolves and "WX",
  // slot 2, is the first past the end.
  EXPECT_NE(c.GetTexture("Splash"), nullptr);
  EXPECT_EQ(c.GetTexture("WX"), nullptr);
  EXPECT_EQ(c.GetTexture("Logo"), nullptr);
}

TEST_F(GameConfigTest, KeystorePasswordComesFromTheEnvironment) {
  const char* name = GameConfig::kKeyPassWordVariable;
  const char* before = getenv(name);
  // Copied into a string because the pointer from getenv may become invalid at the next setenv or
  // unsetenv.
  const std::optional<std::string> saved =
      before ? std::optional<std::string>(before) : std::nullopt;

  ASSERT_EQ(setenv(name, "from-the-build-machine", 1), 0);
  EXPECT_EQ(GameConfig::KeyPassWordFromEnvironment(), "from-the-build-machine");
  // A variable that is set but empty counts the same as one that is not set: both give nullopt.
  ASSERT_EQ(setenv(name, "", 1), 0);
  EXPECT_EQ(GameConfig::KeyPassWordFromEnvironment(), std::nullopt);
  ASSERT_EQ(unsetenv(name), 0);
  EXPECT_EQ(GameConfig::KeyPassWordFromEnvironment(), std::nullopt);

  if (saved) setenv(name, saved->c_str(), 1);
}

}  // namespace
