// The small components that put a scene into the running language (see language_manager.h):
//   TranslateObject         when it starts, translates its own subtree.
//   TranslateObject_enable  each time it is enabled, logs its label's text and translates its
//                           own subtree (for panels that are filled before they show).
//   ItemTransalte           a fixed translation of one object: when the running language is
//                           not the authored one, its label shows `transstr` (in the manager's
//                           font) and its image or raw image shows `trancsprite`.
//   Chinese_show            shows its object in one language only: with chinese_show exactly
//                           in Chinese, with english_show exactly in any other; checked when it
//                           starts and each time it is enabled.
// With no LanguageManager the subtree components log a warning and change nothing.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/texture.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

class TranslateObject : public engine::Behaviour {
 protected:
  void Start() override;
};

class TranslateObject_enable : public engine::Behaviour {
 protected:
  void OnEnable() override;
};

class ItemTransalte : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<ItemTransalte>& f);  // fields as scene files name them
  std::string transstr;                     // the label's text in the other language
  engine::Ref<engine::Sprite> trancsprite;  // the image's sprite there; none keeps it

 protected:
  void Start() override;
};

enum class showType { chinese_show = 0, english_show = 1 };

class Chinese_show : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<Chinese_show>& f);  // fields as scene files name them
  showType chinaShow = showType::chinese_show;

 protected:
  void Start() override { Apply(); }
  void OnEnable() override { Apply(); }

 private:
  void Apply();
};

template <>
struct engine::EnumNames<showType> {
  static constexpr std::array<std::pair<std::string_view, showType>, 2> values{
      {{"chinese_show", showType::chinese_show}, {"english_show", showType::english_show}}};
};
