// MainPanel: the start screen's two buttons. Start loads the cell (level 2) through the scene
// loader; Settings shows UiManager's settingPanel (0.15 s). Both first play "btn". The buttons
// are bound when the panel starts; nothing calls it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

class MainPanel : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<MainPanel>& f);  // fields as scene files name them
  engine::Ref<engine::Button> StartBtn;
  engine::Ref<engine::Button> SetBtn;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static void OnStart();
  static void OnSet();
  int start_listener_ = 0;
  int set_listener_ = 0;
};
