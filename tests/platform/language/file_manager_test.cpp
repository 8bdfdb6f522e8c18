// The text extraction tool: the rows it writes (new, non-numeric texts only, valid source), the
// file it writes to (the data folder by default, or its setting), its switch, and the restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/transform.h"
#include "tests/platform/language/language_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

class FileManagerTest : public LanguageFixture {
 protected:
  FileManagerTest() { rt->app().persistentDataPath = (content / "data").string(); }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A panel of labels; the second "开始游戏" is on an inactive object.
  GameObject* Panel() {
    GameObject* root = GameObject::Create("Panel");
    for (const char* text : {"开始游戏", "120", "", "-3.5", "Sell", "说 \"好\" \\ 吧"}) {
      Label("Label", text, root->transform());
    }
    Label("Again", "开始游戏", root->transform())->gameObject()->SetActive(false);
    return root;
  }
};

TEST_F(FileManagerTest, WritesOneSourceRowPerNewTextIntoTheDataFolder) {
  Manager(true, [](LanguageManager& m) { m.printTextArrr = true; });
  GameObject* panel = Panel();
  EXPECT_EQ(FileManager::FilePath(), (content / "data" / "languageconfig.txt").string());
  FileManager::partText(panel);
  FileManager::partText(panel);  // nothing new the second time
  EXPECT_EQ(Read(content / "data" / "languageconfig.txt"),
            "{\"1.0\",\"\",\"开始游戏\"},\n"
            "{\"1.0\",\"\",\"Sell\"},\n"
            "{\"1.0\",\"\",\"说 \\\"好\\\" \\\\ 吧\"},\n");
  EXPECT_EQ(FileManager::addht.size(), 3u);
}

TEST_F(FileManagerTest, TheSettingNamesTheFileAndARestartDeletesIt) {
  Manager(true, [](LanguageManager& m) { m.printTextArrr = true; });
  FileManager::filePath = (content / "dev" / "texts.txt").string();
  FileManager::partText(Label("Label", "出售")->gameObject());
  ASSERT_TRUE(fs::exists(content / "dev" / "texts.txt"));
  EXPECT_FALSE(fs::exists(content / "data" / "languageconfig.txt"));
  FileManager::addRootText(nullptr);
  EXPECT_FALSE(fs::exists(content / "dev" / "texts.txt"));
  FileManager::addRootText(nullptr);  // no file: nothing to do, nothing logged
  EXPECT_FALSE(log.Contains("can't delete"));
}

TEST_F(FileManagerTest, NothingIsWrittenWithoutTheSwitchOrTheManager) {
  const std::string file = FileManager::FilePath();
  EXPECT_FALSE(FileManager::WriteFile(file, "row"));  // no manager
  Manager(true);
  EXPECT_FALSE(FileManager::WriteFile(file, "row"));  // switch off
  FileManager::partText(Panel());
  EXPECT_FALSE(fs::exists(file));
}

TEST(FileManagerNumbersTest, NumericTextsAreSignDigitsPointDigits) {
  for (const char* yes : {"", "0", "120", "+7", "-3.5", ".5", "5.", "-", "."})
    EXPECT_TRUE(FileManager::IsNumeric(yes)) << '"' << yes << '"';
  for (const char* no : {"1.2.3", "12a", " 1", "1e5", "++1", "1-", "二"})
    EXPECT_FALSE(FileManager::IsNumeric(no)) << '"' << no << '"';
}

}  // namespace
