// UiManager: the scene's UI references (the main canvas and the start screen's two panels, all
// authored) and SetUiPos, which puts a UI element over a world object as the main camera sees it.
//
// The panel types come with the panel layer, which sits above the framework: the references are
// held as plain behaviours, and the panels' owners cast them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/core/mono_sigleton.h"

namespace engine {
class Canvas;
class Transform;
}  // namespace engine

class UiManager : public MonoSigleton<UiManager> {
 public:
  static void Describe(engine::FieldBuilder<UiManager>& f);  // fields as scene files name them
  static constexpr const char* kTypeName = "UiManager";

  engine::Ref<engine::Canvas> MainCanvas;
  engine::Ref<engine::Behaviour> mainPanel;     // a MainPanel
  engine::Ref<engine::Behaviour> settingPanel;  // a SettingPanel

  // Moves `Ui` to the point of MainCanvas's plane over `traget` (as the main camera sees it),
  // plus `offset` along world z. Without a camera, a canvas rectangle or a hit, `Ui` stays put.
  void SetUiPos(engine::Transform* traget, engine::Transform* Ui, float offset);

 protected:
  void OnInstanceAwake() override;
};
