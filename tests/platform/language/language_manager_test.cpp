// The language manager: the table's shape, the running language by market, text lookups, the
// subtree walk (texts, images, button state sprites), the sprite folders' precedence, and a
// second manager.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "platform/language/language_config.h"
#include "tests/platform/language/language_fixture.h"

namespace {

using engine::GameObject;

// Follows translation from the raw table to a changed scene. Two settings decide the outcome: the
// ad manager's market gives the running language, and the manager's isChinese flag gives the
// language the scene was authored in. Texts and sprites are replaced only when the two differ.
// Most tests therefore create the ad manager first, then the language manager, and add sprite
// files before the manager wakes and loads them. The table itself is checked without a runtime.
class LanguageManagerTest : public LanguageFixture {};

TEST(LanguageConfigTest, TheTableHasItsRowsAndItsDuplicates) {
  const auto& rows = LanguageConfig::languageArray;
  // The interface vocabulary first (155 rows), then the cell's own messages.
  ASSERT_EQ(LanguageConfig::kVocabularyRows, 155u);
  ASSERT_GT(rows.size(), 155u);
  // Maps each text to the rows that hold it. Rows are visited in ascending order, so front() is
  // the lowest row, the one a lookup settles on.
  std::map<std::string_view, std::vector<int>> chinese, english;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    EXPECT_EQ(rows[i][0], "1.0") << "row " << i;
    EXPECT_FALSE(rows[i][1].empty() || rows[i][2].empty()) << "row " << i;
    chinese[rows[i][1]].push_back(i);
    english[rows[i][2]].push_back(i);
  }
  // Samples pinned by row number, so inserting or moving a row above them fails here. Row 29 holds
  // its languages the other way round, with "BG" in the Chinese column.
  const std::map<int, std::pair<std::string_view, std::string_view>> given{
      {0, {"树叶伪装", "Leaf camouflage"}},
      {1, {"玩家", "Player"}},
      {7, {"简单", "Easy Room"}},
      {8, {"简单", "Easy Room 2"}},
      {25, {"暂停", "PAUSE"}},
      {28, {"升级", "LEVEL UP"}},
      {29, {"BG", "加载"}},
      {108, {"无", "None"}}};
  for (const auto& [row, texts] : given) {
    EXPECT_EQ(rows[row][1], texts.first) << "row " << row;
    EXPECT_EQ(rows[row][2], texts.second) << "row " << row;
  }
  // Chinese: only "简单" twice. English: "None" four times from row 108, nine others twice.
  for (const auto& [text, at] : chinese) {
    // A repeated text has more than one possible translation, and the lookup takes the first row.
    // A new duplicate would leave its later row unreachable from that language, so the known ones
    // are pinned.
    if (text != "简单") {
      EXPECT_EQ(at.size(), 1u) << text;
    }
  }
  EXPECT_EQ(chinese["简单"], (std::vector<int>{7, 8}));
  ASSERT_EQ(english["None"].size(), 4u);
  EXPECT_EQ(english["None"].front(), 108);
  std::set<std::string_view> twice;
  for (const auto& [text, at] : english) {
    if (text == "None") continue;
    EXPECT_LE(at.size(), 2u) << text;
    if (at.size() == 2) twice.insert(text);
  }
  EXPECT_EQ(twice.size(), 9u);
  for (const char* text : {"Pistol", "Pan", "Pirate"})
    EXPECT_TRUE(twice.contains(text)) << text;
  EXPECT_TRUE(LanguageConfig::arlarr.empty());
}

// Market of the build x authored language -> what a text reads as.
struct Lookup {
  gnhw market;
  // The language the scene was written in, which selects the column that is searched; the market
  // selects the column that is returned.
  bool isChinese;
  const char* text;
  const char* shown;
};

TEST_F(LanguageManagerTest, TextsReadInTheRunningLanguage) {
  // The first five cases search the English column and answer in Chinese, the next three go the
  // other way, and in the last two the languages agree, so the text comes back as it was.
  const Lookup cases[] = {
      {gnhw::CN, false, "PAUSE", "暂停"},
      {gnhw::CN, false, "Not in the table", "Not in the table"},
      {gnhw::CN, false, "None", "无"},        // the first of the four rows
      {gnhw::CN, false, "Pistol", "手枪"},    // the first of two
      {gnhw::CN, false, "加载", "BG"},        // the swapped row, read from its English column
      {gnhw::EN, true, "简单", "Easy Room"},  // never "Easy Room 2"
      {gnhw::EN, true, "暂停", "PAUSE"},
      {gnhw::EN, true, "BG", "加载"},
      {gnhw::EN, false, "PAUSE", "PAUSE"},  // authored and running both English
      {gnhw::CN, true, "暂停", "暂停"},     // both Chinese
  };
  for (const Lookup& c : cases) {
    // The old runtime must go before the new one is built; a plain assignment would construct the
    // second while the first still exists. It also takes the previous manager along, which would
    // otherwise make the next one a duplicate.
    rt.reset();
    rt = std::make_unique<engine::Runtime>(content.string());
    ADManager* ads = Ads(c.market);
    LanguageManager* m = Manager(c.isChinese);
    EXPECT_EQ(LanguageManager::getLanguageText(c.text), c.shown)
        << c.text << (c.market == gnhw::CN ? " domestic" : " overseas");
    EXPECT_EQ(LanguageManager::getLanguageType(), ads->isGuoNei ? 1 : 2);
    // The field uses a different scale from the query: overseas is 0 here, while getLanguageType()
    // reports 2.
    EXPECT_EQ(m->languagType, ads->isGuoNei ? 1 : 0);
  }
}

TEST_F(LanguageManagerTest, TheHostsAnswerIsKeptUntilTheFirstQueryAndNoAdManagerMeansEnglish) {
  host->SetLanguageType(2);
  LanguageManager* m = Manager(true);
  // With no query made yet, the field still holds the host's raw answer, taken when the manager
  // woke.
  EXPECT_EQ(m->languagType, 2);
  // isChinese sets this to 1; the fixture had reset it to 2, the value for English.
  EXPECT_EQ(LanguageManager::changeType, 1);

  // No ad manager yet: English, with one warning a frame.
  EXPECT_EQ(LanguageManager::getLanguageType(), 2);
  EXPECT_EQ(LanguageManager::getLanguageText("暂停"), "PAUSE");
  // Both queries above fall in the same frame, so they share one warning.
  EXPECT_EQ(log.Count("no ADManager yet"), 1);
  // The first query replaced the host's 2 with the field's own value for English.
  EXPECT_EQ(m->languagType, 0);
}

TEST_F(LanguageManagerTest, ASubtreeIsTranslatedWholeAndEachObjectByItsFirstPart) {
  Ads(gnhw::EN);
  engine::Font font;
  LanguageManager* m = Manager(true, [&](LanguageManager& lm) { lm.font = &font; });
  AddSprite("chinese/UI 2.0/2.0", "Icon");
  GameObject* root = GameObject::Create("Panel");
  engine::Text* title = Label("Title", "暂停", root->transform());
  engine::Text* hidden = Label("Hidden", "升级", root->transform());
  hidden->gameObject()->SetActive(false);
  // Sits below an inactive object and has no row in the table, so it tests both the depth of the
  // walk and a failed lookup.
  engine::Text* unknown = Label("Unknown", "挖呀挖", hidden->transform());
  // A label with an image beside it: only the label changes.
  engine::Text* both = Label("Both", "设置", root->transform());
  auto* bothImage = both->gameObject()->AddComponent<engine::Image>();
  // Has the same name as the sprite file added above, yet the image must keep it because a label
  // on the same object is handled first.
  engine::Sprite own;
  own.SetName("Icon");
  bothImage->sprite = &own;

  m->changeTextPart(root);
  // The log line reads running language + authored language: 2 for English, 1 for Chinese.
  EXPECT_EQ(log.Count("2+1"), 1);
  EXPECT_EQ(title->text, "PAUSE");
  EXPECT_EQ(hidden->text, "LEVEL UP");
  EXPECT_EQ(unknown->text, "挖呀挖");
  EXPECT_EQ(both->text, "Settings");
  // The font is replaced on every label visited, even the one whose text found no translation.
  for (const engine::Text* t : {title, hidden, unknown, both})
    EXPECT_EQ(t->font.get(), &font);
  EXPECT_EQ(bothImage->sprite.get(), &own);
}

TEST_F(LanguageManagerTest, NothingChangesWhenTheSceneIsAlreadyInTheRunningLanguage) {
  Ads(gnhw::CN);
  engine::Font font;
  LanguageManager* m = Manager(true, [&](LanguageManager& lm) { lm.font = &font; });
  engine::Text* title = Label("Title", "暂停");
  m->changeTextPart(title->gameObject());
  EXPECT_EQ(log.Count("1+1"), 1);
  EXPECT_EQ(title->text, "暂停");
  // The manager has a font to give, but equal languages end the walk before any label is touched.
  EXPECT_EQ(title->font.get(), nullptr);
}

TEST_F(LanguageManagerTest, AButtonsStateSpritesSwapByNameAndSize) {
  Ads(gnhw::CN);
  // The file name is the lookup key: sprite name, width and height joined by underscores. Sprites
  // of the same name but another size stay apart.
  AddSprite("chinese/Textures", "N_200_80");
  AddSprite("chinese/Textures", "H_200.5_80");
  LanguageManager* m = Manager(false);
  ASSERT_TRUE(m->ht.contains("N_200_80"));

  auto sprite = [](const char* name, float w, float h) {
    auto s = std::make_unique<engine::Sprite>();
    s->SetName(name);
    s->rect = {0, 0, w, h};
    return s;
  };
  // The disabled sprite's key is N_100_80, which no file has, while pressed and selected both come
  // to N_200_80.
  const auto pressed = sprite("N", 200, 80), selected = sprite("N", 200, 80),
             disabled = sprite("N", 100, 80), highlighted = sprite("H", 200.5f, 80);
  EXPECT_EQ(LanguageManager::SpriteKey(*pressed), "N_200_80");
  EXPECT_EQ(LanguageManager::SpriteKey(*highlighted), "H_200.5_80");

  auto* swap = GameObject::Create("Swap")->AddComponent<engine::Button>();
  swap->transition = engine::Selectable::Transition::SpriteSwap;
  // The order is highlighted, pressed, selected, disabled.
  swap->spriteState = {highlighted.get(), pressed.get(), selected.get(), disabled.get()};
  // Keeps the default transition. Its pressed sprite has a matching key, so only the transition
  // can be what protects it.
  auto* tint = GameObject::Create("Tint")->AddComponent<engine::Button>();
  tint->spriteState.pressedSprite = pressed.get();
  GameObject* root = GameObject::Create("Root");
  swap->transform()->SetParent(root->transform());
  tint->transform()->SetParent(root->transform());

  m->changeTextPart(root);
  EXPECT_EQ(swap->spriteState.pressedSprite.get(), m->ht["N_200_80"].get());
  EXPECT_EQ(swap->spriteState.highlightedSprite.get(), m->ht["H_200.5_80"].get());
  // Its key is in ht, so it stays because the walk skips this slot and not because a lookup
  // failed.
  EXPECT_EQ(swap->spriteState.selectedSprite.get(), selected.get());  // left alone
  EXPECT_EQ(swap->spriteState.disabledSprite.get(), disabled.get());  // no such size
  EXPECT_EQ(tint->spriteState.pressedSprite.get(), pressed.get());    // not a sprite swap
}

TEST_F(LanguageManagerTest, TheEarliestFolderOwnsANameButImagesSwapToTheLastFoldersSprites) {
  Ads(gnhw::CN);
  AddSprite("chinese/Textures", "Same");
  AddSprite("chinese/Textures", "OnlyFirst");
  AddSprite("chinese/UI 2.0", "OnlyThird");
  AddSprite("chinese/UI 2.0/2.0", "Same");
  LanguageManager* m = Manager(false);

  // Indexing a missing name would insert a null entry; this stops the test before that entry could
  // distort the size check below.
  ASSERT_TRUE(m->ht["Same"]);
  EXPECT_EQ(m->ht["Same"]->resourcePath(), "chinese/Textures/Same");
  // Four files but three names: the second "Same" neither replaces the first nor adds an entry.
  EXPECT_EQ(m->ht.size(), 3u);
  // Holds the last folder's sprites only, and this is the list that images are matched against.
  ASSERT_EQ(m->spriteArr.size(), 1u);
  EXPECT_EQ(m->spriteArr[0]->resourcePath(), "chinese/UI 2.0/2.0/Same");

  engine::Sprite same, first;
  same.SetName("Same");
  first.SetName("OnlyFirst");
  auto* image = GameObject::Create("Image")->AddComponent<engine::Image>();
  image->sprite = &same;
  m->changeEnglishImage(image);
  EXPECT_EQ(image->sprite.get(), m->spriteArr[0].get());
  image->sprite = &first;
  m->changeEnglishImage(image);
  // "OnlyFirst" is in ht but not in spriteArr, so the image finds no replacement.
  EXPECT_EQ(image->sprite.get(), &first);
  image->sprite = nullptr;
  m->changeEnglishImage(image);
  EXPECT_EQ(image->sprite.get(), nullptr);
}

TEST_F(LanguageManagerTest, ASecondManagerGoesAndChangesNothing) {
  Ads(gnhw::CN);
  AddSprite("chinese/Textures", "Title");
  LanguageManager* first = Manager(false);
  LanguageManager* second = Manager(true);
  EXPECT_EQ(LanguageManager::_instance.get(), first);
  // The second manager was authored in Chinese and would have set 1, so a 2 shows it stepped aside
  // before writing shared state.
  EXPECT_EQ(LanguageManager::changeType, 2);
  EXPECT_TRUE(second->ht.empty());
  // Both managers log on waking, so the duplicate is turned away only after this line.
  EXPECT_EQ(log.Count("====Awake===000="), 2);
  // The duplicate's object is looked for only after a frame has run, so that its removal has taken
  // effect.
  Frame();
  EXPECT_EQ(GameObject::Find("LanguageManager"), first->gameObject());
  // The surviving manager moves to the persistent scene, so it is not tied to the scene it was
  // created in.
  EXPECT_EQ(first->gameObject()->scene(), rt->scenes().persistentScene());
  EXPECT_EQ(first->ht.size(), 1u);
}

}  // namespace
