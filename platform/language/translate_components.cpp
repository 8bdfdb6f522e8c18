/*
 * Puts scene objects into the running language by two routes. TranslateObject and
 * TranslateObject_enable hand their subtree to the manager's changeTextPart, so a manager must
 * already be awake or the texts stay as authored. ItemTransalte and Chinese_show ask
 * getLanguageType themselves and apply their own fields, without the table.
 */
#include "platform/language/translate_components.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "platform/language/language_config.h"
#include "platform/language/language_manager.h"

namespace {

// Translates the subtree of `go` through the manager; a warning when there is none.
void TranslateSubtree(engine::GameObject* go, const char* who) {
  LanguageManager* m = LanguageManager::_instance.get();
  if (m == nullptr) {
    engine::Log::Warning(std::string(who) + " on \"" + go->name() +
                         "\": no LanguageManager, the texts stay as authored");
    return;
  }
  m->changeTextPart(go);
}

}  // namespace

void TranslateObject::Start() {
  TranslateSubtree(gameObject(), "TranslateObject");
}

void TranslateObject_enable::OnEnable() {
  if (const auto* text = GetComponent<engine::Text>()) {
    engine::Debug::Log(text->text);
  } else {
    engine::Log::Warning("TranslateObject_enable on \"" + gameObject()->name() +
                         "\": no text label");
  }
  TranslateSubtree(gameObject(), "TranslateObject_enable");
}

void ItemTransalte::Start() {
  const LanguageManager* m = LanguageManager::_instance.get();
  // With no manager, the static changeType stands in, which is English unless a manager has set it
  // otherwise.
  const bool authoredChinese =
      m != nullptr ? m->isChinese : LanguageManager::changeType == LanguageConfig::kChinese;
  const int running = LanguageManager::getLanguageType();
  // English scenes overseas give running 2 and authoredChinese false, so both halves fail and the
  // object keeps its authored content.
  const bool differs = (running == LanguageConfig::kChinese && !authoredChinese) ||
                       (running == LanguageConfig::kEnglish && authoredChinese);
  if (!differs) return;
  if (auto* text = GetComponent<engine::Text>()) {
    if (m != nullptr && m->font && m->font != text->font) text->font = m->font;
    text->text = transstr;
  }
  if (trancsprite) {
    if (auto* image = GetComponent<engine::Image>()) image->sprite = trancsprite;
    // A raw image draws a texture, not a sprite, so it takes the one behind the sprite.
    if (auto* raw = GetComponent<engine::RawImage>()) raw->texture = trancsprite->texture;
  }
}

void Chinese_show::Apply() {
  const bool chinese = LanguageManager::getLanguageType() == LanguageConfig::kChinese;
  const bool show = chinaShow == showType::chinese_show ? chinese : !chinese;
  // Apply runs from both Start and OnEnable, so SetActive is called only when the state really
  // changes. Overseas, a chinese_show object computes false and switches itself off.
  if (gameObject()->activeSelf() != show) gameObject()->SetActive(show);
}

// --- fields ---

void ItemTransalte::Describe(engine::FieldBuilder<ItemTransalte>& f) {
  f("transstr", &ItemTransalte::transstr);
  f("trancsprite", &ItemTransalte::trancsprite);
}

void Chinese_show::Describe(engine::FieldBuilder<Chinese_show>& f) {
  f("chinaShow", &Chinese_show::chinaShow);
}
