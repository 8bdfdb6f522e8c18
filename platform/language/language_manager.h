// LanguageManager: decides the running language and shows a scene in it. The scenes are authored
// in one language (Chinese when `isChinese` is set, else English); the running language is
// Chinese exactly in a domestic build (ADManager::isGuoNei). When the two differ, a subtree's
// texts are translated through LanguageConfig and its sprites swapped for the same-named ones
// of the language folders under content/resources.
//
// It sits on the start scene's "SDKManager" root, survives scene loads, and is reached through
// the static _instance (the first manager that woke; a later one destroys its own object and
// changes nothing). The translation components (translate_components.h) call it.
//
// Rules the game relies on:
//   - Language types: 1 Chinese, 2 English (also the table's columns). getLanguageType() asks
//     the ad manager every time; with no ad manager yet the build counts as overseas (English),
//     as a new ad manager's market is, and a warning is logged once a frame.
//   - Text lookups match the authored column exactly and take the first row; a text the table
//     lacks stays as it is.
//   - Sprites: the four folders load in order when the manager wakes. `ht` holds every sprite
//     by name, the earliest folder winning a name; `spriteArr` is the last folder's list, and
//     images swap only to sprites of that list. Buttons with a sprite swap take the `ht` entry
//     named "<sprite>_<width>_<height>" (its texture rectangle, "200" for a whole 200.0) for their
//     highlighted, pressed and disabled sprites; the selected sprite is left alone.
//   - A subtree is walked whole, inactive objects included; each object is treated by the
//     first part it has of: a text (gets `font` when that is set, and its translation), an
//     image (sprite swap), a button with a sprite-swap transition (state sprites).
//
//   LanguageManager::_instance->changeTextPart(panel);
//   std::string label = LanguageManager::getLanguageText("暂停");  // "PAUSE" overseas
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/font.h"

namespace engine {
class Image;
class Selectable;
}  // namespace engine

class LanguageManager : public engine::Behaviour {
 public:
  static void Describe(
      engine::FieldBuilder<LanguageManager>& f);  // fields as scene files name them
  static constexpr const char* kTypeName = "LanguageManager";
  // Sprite folders under content/resources, loaded in this order.
  static constexpr std::array<const char*, 4> kSpriteFolders{
      "chinese/Textures", "chinese/Textures/LevelIcon", "chinese/UI 2.0", "chinese/UI 2.0/2.0"};

  // The one manager; none once its object is destroyed.
  static inline engine::Ref<LanguageManager> _instance;
  // The authored language: 2 English, 1 Chinese. Set from `isChinese` when the manager wakes.
  static inline int changeType = 2;

  // --- settings (scene content) ---
  bool isChinese = false;          // the scenes are authored in Chinese
  engine::Ref<engine::Font> font;  // given to every translated text
  bool printTextArrr = false;      // lets FileManager write its file

  // --- run-time state ---
  // The last language code: the host's answer ("getLanguageType") until the first query, then
  // 1 in a domestic build and 0 otherwise.
  std::int32_t languagType = 1;
  std::vector<engine::Ref<engine::Sprite>> spriteArr;                  // the last folder's sprites
  std::map<std::string, engine::Ref<engine::Sprite>, std::less<>> ht;  // all folders, by name

  // The running language type: 1 in a domestic build, else 2.
  static int getLanguageType();
  // `str` in the running language, or `str` itself when the table lacks it.
  static std::string getLanguageText(std::string_view str);
  // A text the game writes at run time (a tip, a deal result, a label), keyed by its Chinese
  // form whatever language the scenes are authored in: the English row in an overseas build,
  // else the text itself (also before both managers exist, or when the table lacks it).
  static std::string Shown(std::string_view chinese);
  // The key a button's state sprite is swapped under: "<name>_<width>_<height>".
  static std::string SpriteKey(const engine::Sprite& sprite);

  // Translates the scene object "Canvas" (nothing, with a warning, when there is none).
  void changeText();
  // Translates the subtree of `gopart` (itself included) when the running language is not the
  // authored one.
  void changeTextPart(engine::GameObject* gopart);
  // Swaps the image's sprite for the same-named sprite of `spriteArr`; no sprite or no match
  // leaves it.
  void changeEnglishImage(engine::Image* img);

 protected:
  void Awake() override;

 private:
  void TranslateObjectParts(engine::GameObject* go);
  void SwapButtonSprites(engine::Selectable& button) const;
};
