// The translation components: subtree translation when a component starts or is enabled, the
// per-object translation, and objects shown in one language only.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "platform/language/translate_components.h"
#include "tests/platform/language/language_fixture.h"

namespace {

using engine::GameObject;

// Checks when each translation component acts and what it changes. Two of them hand their subtree
// to the language manager, one on start and one on each enabling. Another swaps in its own fixed
// text and sprite, and the last hides its object in the wrong language. Each test sets the market
// and usually wakes a manager before adding components, since the components depend on both.
class TranslateComponentsTest : public LanguageFixture {};

TEST_F(TranslateComponentsTest, TranslateObjectTranslatesItsSubtreeWhenItStarts) {
  Ads(gnhw::EN);
  Manager(true);
  engine::Text* title = Label("Panel", "暂停");
  engine::Text* child = Label("Child", "升级", title->transform());
  // The object is already active, but start waits for the next frame, so the text is still the
  // original right after this.
  title->gameObject()->AddComponent<TranslateObject>();
  EXPECT_EQ(title->text, "暂停");  // not before it starts
  Frame();
  EXPECT_EQ(title->text, "PAUSE");
  EXPECT_EQ(child->text, "LEVEL UP");
}

TEST_F(TranslateComponentsTest, TranslateObjectEnableTranslatesEveryTimeItIsEnabled) {
  Ads(gnhw::EN);
  Manager(true);
  engine::Text* label = Label("Label", "暂停");
  auto* tr = label->gameObject()->AddComponent<TranslateObject_enable>();
  // Adding the component to an active object enables it at once, so no frame is needed.
  EXPECT_EQ(label->text, "PAUSE");
  label->text = "升级";  // the panel refilled it while hidden
  tr->SetEnabled(false);
  // Drops the output of the first enabling, so the text found in the log below must come from the
  // second.
  log.Clear();
  tr->SetEnabled(true);
  EXPECT_TRUE(log.Contains("升级"));
  EXPECT_EQ(label->text, "LEVEL UP");
}

// Market x authored language: does the object take its fixed translation?
struct Fixed {
  gnhw market;
  bool isChinese;
  bool translated;
};

TEST_F(TranslateComponentsTest, ItemTransalteActsOnlyWhenTheLanguagesDiffer) {
  // Chinese market with an English scene, or the reverse, means the languages differ and the item
  // acts; the other two pairs agree.
  const Fixed cases[] = {{gnhw::CN, false, true},
                         {gnhw::EN, true, true},
                         {gnhw::CN, true, false},
                         {gnhw::EN, false, false}};
  for (const Fixed& c : cases) {
    rt.reset();
    rt = std::make_unique<engine::Runtime>(content.string());
    Ads(c.market);
    engine::Font font;
    Manager(c.isChinese, [&](LanguageManager& m) { m.font = &font; });
    engine::Sprite authored, other;
    engine::Texture2D texture(2, 2);
    // The raw image shows a texture, not a sprite, so the item must pass on the texture of its
    // sprite.
    other.texture = &texture;

    engine::Text* label = Label("Item", "原文");
    // Label and image share one object and both are expected to change, unlike in the manager's
    // subtree walk, where a label shields the image beside it.
    auto* image = label->gameObject()->AddComponent<engine::Image>();
    image->sprite = &authored;
    auto* item = label->gameObject()->AddComponent<ItemTransalte>();
    item->transstr = "Translated";
    item->trancsprite = &other;
    GameObject* photo = GameObject::Create("Photo");
    auto* raw = photo->AddComponent<engine::RawImage>();
    auto* photoItem = photo->AddComponent<ItemTransalte>();
    photoItem->trancsprite = &other;
    Frame();

    const std::string what = std::string(c.market == gnhw::CN ? "domestic" : "overseas") +
                             (c.isChinese ? ", authored in Chinese" : ", authored in English");
    EXPECT_EQ(label->text, c.translated ? "Translated" : "原文") << what;
    EXPECT_EQ(label->font.get(), c.translated ? &font : nullptr) << what;
    EXPECT_EQ(image->sprite.get(), c.translated ? &other : &authored) << what;
    // The raw image starts with no texture, so null means it was left alone.
    EXPECT_EQ(raw->texture.get(), c.translated ? &texture : nullptr) << what;
  }
}

TEST_F(TranslateComponentsTest, ItemTransalteWithoutASpriteKeepsTheImage) {
  Ads(gnhw::EN);
  Manager(true);
  engine::Sprite authored;
  auto* image = GameObject::Create("Item")->AddComponent<engine::Image>();
  image->sprite = &authored;
  // The languages differ, so the item does act, but its trancsprite is unset. The image must keep
  // its own sprite and not be blanked.
  image->gameObject()->AddComponent<ItemTransalte>();
  Frame();
  EXPECT_EQ(image->sprite.get(), &authored);
}

// Market x which language the object is for -> shown?
struct OneLanguage {
  gnhw market;
  showType type;
  bool shown;
};

TEST_F(TranslateComponentsTest, ChineseShowKeepsAnObjectToOneLanguage) {
  // The object shows when its type fits the market. The authored language stays Chinese in all
  // four cases, so the market alone decides.
  const OneLanguage cases[] = {{gnhw::CN, showType::chinese_show, true},
                               {gnhw::EN, showType::chinese_show, false},
                               {gnhw::CN, showType::english_show, false},
                               {gnhw::EN, showType::english_show, true}};
  for (const OneLanguage& c : cases) {
    rt.reset();
    rt = std::make_unique<engine::Runtime>(content.string());
    Ads(c.market);
    Manager(true);
    GameObject* go = GameObject::Create("Notice");
    // Inactive while it is set up, so that chinaShow has its value before the first enabling reads
    // it.
    go->SetActive(false);
    go->AddComponent<Chinese_show>()->chinaShow = c.type;
    go->SetActive(true);  // enabling checks
    const std::string what = std::string(c.market == gnhw::CN ? "domestic" : "overseas") +
                             (c.type == showType::chinese_show ? ", Chinese" : ", English");
    // No frame has run yet: an object for the other language has already switched itself off
    // inside SetActive.
    EXPECT_EQ(go->activeSelf(), c.shown) << what;
    Frame();
    // For a hidden object this is a fresh enabling, which must hide it again; for a shown one it
    // changes nothing.
    go->SetActive(true);  // and again each time
    Frame();
    EXPECT_EQ(go->activeSelf(), c.shown) << what;
  }
}

TEST_F(TranslateComponentsTest, WithoutAManagerTheSubtreeComponentsWarnAndChangeNothing) {
  Ads(gnhw::EN);
  // Normally set by the manager. By hand it makes the scene Chinese in an English market, so a
  // translation is due and only the missing manager prevents it.
  LanguageManager::changeType = 1;
  engine::Text* a = Label("A", "暂停");
  engine::Text* b = Label("B", "暂停");
  a->gameObject()->AddComponent<TranslateObject>();
  b->gameObject()->AddComponent<TranslateObject_enable>();
  Frame();
  EXPECT_EQ(a->text, "暂停");
  EXPECT_EQ(b->text, "暂停");
  // One warning from each component: TranslateObject_enable as it is added, TranslateObject when
  // it starts in the frame.
  EXPECT_EQ(log.Count("no LanguageManager"), 2);
}

}  // namespace
