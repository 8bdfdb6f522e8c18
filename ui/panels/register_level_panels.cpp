/*
 * Registers the three panels of a level together with the fields a scene can fill in.
 */
#include "ui/panels/register_level_panels.h"

#include "engine/core/type_registry.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/panels/finish_panel.h"
#include "ui/panels/game_panel.h"
#include "ui/panels/guide_panel.h"
#include "ui/panels/register_base_panel.h"

// GameTime is set when the panel starts and the guide's Target by each step, so neither is
// scene content.
void RegisterLevelPanels() {
  // Comes first because GamePanel and FinishPanel name BasePanel as their parent type below.
  RegisterBasePanelTypes();
  auto& r = engine::TypeRegistry::Global();
  // Each field list here repeats the one in the panel's own Describe, so a field added or renamed
  // in one has to change in the other too.
  r.Register<GamePanel>(
      "GamePanel",
      [](auto& f) {
        f("PauseBtn", &GamePanel::PauseBtn);
        f("TimerTxt", &GamePanel::TimerTxt);
        f("TimerTextEffect", &GamePanel::TimerTextEffect);
      },
      "BasePanel");
  r.Register<FinishPanel>(
      "FinishPanel",
      [](auto& f) {
        f("NextLvBtn", &FinishPanel::NextLvBtn);
        f("ReStartBtn", &FinishPanel::ReStartBtn);
        f("ReLiveBtn", &FinishPanel::ReLiveBtn);
      },
      "BasePanel");
  // GuidePanel derives directly from engine::Behaviour, so it names no parent.
  r.Register<GuidePanel>("GuidePanel", [](auto& f) {
    f("tipTxt", &GuidePanel::tipTxt);
    f("mask", &GuidePanel::mask);
    f("hand", &GuidePanel::hand);
  });
}
