// Components that serve the authors rather than the player:
//   NewBehaviourScript  when it starts, logs the four world corners of its object's rectangle,
//                       one line each (bottom left, top left, top right, bottom right).
//   ColorObj            how the editor's object list shows the ad manager's object: a name
//                       colour, a background colour, an icon and a description. It does nothing
//                       while the game runs.
#pragma once

#include <string>

#include "engine/assets/texture.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class NewBehaviourScript : public engine::Behaviour {
 protected:
  void Start() override;
};

class ColorObj : public engine::Component {
 public:
  static void Describe(engine::FieldBuilder<ColorObj>& f);  // fields as scene files name them
  // The icon every new ColorObj shows (the editor sets it once).
  static inline engine::Ref<engine::Texture2D> Icon;

  bool isCustomNameColor = true;
  bool isCustomBackColor = true;
  bool isCustomDescription = true;
  engine::Color nameColor{1, 0, 0, 1};  // red
  engine::Ref<engine::Texture2D> icon = Icon;
  engine::Color backColor{1, 0.92f, 0.016f, 1};           // yellow
  engine::Color descriptionColor{0, 1, 0, 1};             // green
  std::string description = "广告接入管理类(Singleton)";  // ad integration manager class
};
