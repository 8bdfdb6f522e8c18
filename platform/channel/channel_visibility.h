// Objects shown only in some builds:
//   ADGGType       each time it is enabled, 0.01 s later (game time), hides its object when the
//                  ad manager says ads are off (ggtype 0).
//   guoneishow     when it starts, shows its object in Chinese and hides it (and `loading`)
//                  otherwise. In Chinese, the first guoneishow with a `loading` object to start
//                  in the run shows that object; later ones leave it alone, however often the
//                  scene is loaded (`hasshow` is never reset).
//   loadingEnable  hides its object 2 s (game time) after it starts.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class ADGGType : public engine::Behaviour {
 protected:
  void OnEnable() override;
};

class guoneishow : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<guoneishow>& f);  // fields as scene files name them
  // Whether a loading object was shown this run.
  static inline bool hasshow = false;

  engine::Ref<engine::GameObject> loading;  // may be none

 protected:
  void Start() override;
};

class loadingEnable : public engine::Behaviour {
 protected:
  void Start() override;
};
