/*
 * Decides the running language and rewrites scene objects into it. Awake sets up the shared state,
 * namely _instance, changeType and the sprite lists, so it has to run before a subtree is
 * translated. changeTextPart then compares the running language with the authored one and, when
 * they differ, walks the subtree, sending texts through the LanguageConfig table and sprites
 * through spriteArr or ht. Shown serves texts written at run time and always starts from Chinese,
 * whatever changeType says.
 */
#include "platform/language/language_manager.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/ads/ad_manager.h"
#include "platform/host/host_contract.h"
#include "platform/language/language_config.h"

namespace {

// When the missing ad manager was last reported (once a frame is enough).
struct MissingAdsNotice final : engine::RuntimeService {
  explicit MissingAdsNotice(engine::Runtime&) {}
  std::int64_t frame = -1;
};

// A float as the default number text: shortest form, no decimal point for whole values.
std::string NumberText(float v) {
  char buf[32];
  // to_chars writes no terminating zero, so the string is built from the range it filled: 200.0
  // gives "200" and 12.5 gives "12.5".
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

int LanguageManager::getLanguageType() {
  const ADManager* ads = ADManager::_instance.get();
  if (ads == nullptr && engine::Runtime::HasCurrent()) {
    MissingAdsNotice& notice = engine::Runtime::Current().Service<MissingAdsNotice>();
    if (notice.frame != engine::Time::frameCount()) {
      notice.frame = engine::Time::frameCount();
      engine::Log::Warning("LanguageManager: no ADManager yet; the running language is English");
    }
  }
  const std::int32_t code = ads != nullptr && ads->isGuoNei ? 1 : 0;
  // The stored code and the returned type use different numbers: an overseas build stores 0 but
  // returns 2, and only the domestic value 1 is the same in both.
  if (LanguageManager* m = _instance.get()) m->languagType = code;
  return code == 1 ? LanguageConfig::kChinese : LanguageConfig::kEnglish;
}

std::string LanguageManager::Shown(std::string_view chinese) {
  // This test comes before getLanguageType because that answers English when there is no ad
  // manager, which would translate the text too early and log a warning.
  if (!_instance || !ADManager::_instance) return std::string(chinese);
  if (getLanguageType() == LanguageConfig::kChinese) return std::string(chinese);
  const int row = LanguageConfig::FindRow(chinese, LanguageConfig::kChinese);
  if (row < 0) return std::string(chinese);
  return std::string(LanguageConfig::languageArray[static_cast<std::size_t>(
      row)][static_cast<std::size_t>(LanguageConfig::kEnglish)]);
}

std::string LanguageManager::getLanguageText(std::string_view str) {
  const int lt = getLanguageType();
  // With English scenes in a domestic build, "PAUSE" is found in column 2 at row 25 and column 1
  // of that row gives "暂停".
  const int row = LanguageConfig::FindRow(str, changeType);
  if (row < 0) return std::string(str);
  return std::string(
      LanguageConfig::languageArray[static_cast<std::size_t>(row)][static_cast<std::size_t>(lt)]);
}

std::string LanguageManager::SpriteKey(const engine::Sprite& sprite) {
  return sprite.name() + "_" + NumberText(sprite.rect.z) + "_" + NumberText(sprite.rect.w);
}

void LanguageManager::changeText() {
  engine::GameObject* canvas = engine::GameObject::Find("Canvas");
  if (canvas == nullptr) {
    engine::Log::Warning("LanguageManager.changeText: no object \"Canvas\"");
    return;
  }
  changeTextPart(canvas);
}

void LanguageManager::changeTextPart(engine::GameObject* gopart) {
  if (gopart == nullptr) {
    engine::Log::Warning("LanguageManager.changeTextPart: no object to translate");
    return;
  }
  const int lt = getLanguageType();
  const int t = changeType == 2 ? 2 : 1;
  engine::Debug::Log(std::to_string(lt) + "+" + std::to_string(t));
  // Leaving here skips the font and the sprite swaps too, so a scene already in the running
  // language keeps its authored look.
  if (lt == t) return;  // already in the running language
  // A lambda cannot name itself, so it receives itself as the second argument in order to recurse.
  auto walk = [this](engine::GameObject* go, auto& self) -> void {
    TranslateObjectParts(go);
    for (const auto& child : go->transform()->children())
      self(child.get(), self);
  };
  walk(gopart, walk);
}

void LanguageManager::TranslateObjectParts(engine::GameObject* go) {
  if (auto* text = go->GetComponent<engine::Text>()) {
    if (font) text->font = font;  // an unset font leaves the authored face
    text->text = getLanguageText(text->text);
  } else if (auto* image = go->GetComponent<engine::Image>()) {
    changeEnglishImage(image);
  } else if (auto* button = go->GetComponent<engine::Button>()) {
    if (button->transition == engine::Selectable::Transition::SpriteSwap) {
      SwapButtonSprites(*button);
    }
  }
}

void LanguageManager::SwapButtonSprites(engine::Selectable& button) const {
  engine::SpriteState& st = button.spriteState;
  for (engine::Ref<engine::Sprite>* slot :
       {&st.highlightedSprite, &st.pressedSprite, &st.disabledSprite}) {
    const engine::Sprite* sprite = slot->get();
    if (sprite == nullptr) continue;
    // ht is keyed by plain sprite names, so the replacement asset itself has to carry the size: a
    // 200 by 80 sprite "play" is replaced only by one named "play_200_80".
    if (auto it = ht.find(SpriteKey(*sprite)); it != ht.end() && it->second) *slot = it->second;
  }
  button.UpdateVisualState();  // a state sprite showing now shows its new version
}

void LanguageManager::changeEnglishImage(engine::Image* img) {
  if (img == nullptr || !img->sprite) return;
  const std::string& name = img->sprite->name();
  for (const engine::Ref<engine::Sprite>& s : spriteArr) {
    if (s && s->name() == name) {
      img->sprite = s;
      return;
    }
  }
}

void LanguageManager::Awake() {
  if (!_instance.alive()) {
    _instance = this;
  } else if (_instance.get() != this) {
    engine::Object::Destroy(gameObject());
  }
  engine::Object::DontDestroyOnLoad(gameObject());
  engine::Debug::Log("====Awake===000=");
  // A duplicate leaves the first manager's language and sprites alone.
  if (_instance.get() != this) return;

  // changeType is static and starts as 2, so until this line runs lookups treat the scenes as
  // authored in English.
  changeType = isChinese ? 1 : 2;
  ht.clear();
  languagType = HostPlayerClass::getLanguageType();
  for (const char* folder : kSpriteFolders) {
    // Cleared for each folder, so only the last folder's sprites remain for images, while ht keeps
    // growing over all four. Reordering kSpriteFolders changes both results.
    spriteArr.clear();
    for (engine::Sprite* s : engine::Resources::LoadAll<engine::Sprite>(folder)) {
      spriteArr.emplace_back(s);
      ht.emplace(s->name(), s);  // an earlier folder keeps its sprite of this name
    }
  }
}

// --- fields ---

void LanguageManager::Describe(engine::FieldBuilder<LanguageManager>& f) {
  // RegisterLanguageTypes lists the same three fields, so a new or renamed field has to change in
  // both places.
  f("isChinese", &LanguageManager::isChinese);
  f("font", &LanguageManager::font);
  f("printTextArrr", &LanguageManager::printTextArrr);
}
