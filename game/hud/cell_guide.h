// CellGuide: the first visit's guide, on the game's own guide panel (the dimming mask with a
// clear window, the hand, the tip line). It walks a new player through one visit's rules, each
// step shown until the player has done it:
//   0 roll up the rug          done when the rug is rolled up
//   1 dig                      done when a floor block breaks
//   2 carry the dirt away      done when the pile is gone again
//   3 collect                  done when something is in the bag
//   4 lay the rug flat, call   done when the rug lies flat again
//   5 stay in at the countdown done after kLastStepSeconds, or when the guard is called
// A step whose deed is already done passes at once. Enter, or the Skip button, ends it early.
// At the end it stores the guide step 1 and sends "UseGuide", on which the panel destroys
// itself; with a stored step above 0 the panel is gone at start and so is the guide: it shows
// once.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class GuidePanel;

class CellGuide : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "CellGuide";
  static constexpr int kSteps = 6;
  static constexpr float kLastStepSeconds = 8.0f;
  static constexpr int kDoneStep = 1;  // the stored guide step once the guide is over
  static void Describe(engine::FieldBuilder<CellGuide>& f);  // fields as scene files name them
  // The tips, keyed by their Chinese texts (the language table has the English rows).
  static constexpr std::array<const char*, kSteps> kTips{
      "卷起地毯：看着地毯按 I。",
      "挖地：看着一块地板按 H，直到它碎掉。",
      "把土倒进马桶：在土堆上按 I，再在马桶上按 I，直到土堆没了。",
      "收集埋着的东西：看着它按 I。",
      "呼叫狱警前先铺平地毯 (I)，再按 C 呼叫。",
      "倒计时结束时要待在牢房里，否则会被抓。",
  };

  // --- fields (the scene sets them) ---
  engine::Ref<GuidePanel> guide;               // the panel it drives
  engine::Ref<engine::GameObject> window;      // the clear window of the world steps (an image)
  engine::Ref<engine::GameObject> callWindow;  // the window of the calling step (the button)
  engine::Ref<engine::Button> skip;            // ends the guide

  int step() const { return step_; }
  bool running() const { return running_; }
  // Ends the guide now (Enter, the Skip button).
  void Skip();

 protected:
  void Start() override;
  void Update() override;

 private:
  bool Done(int step) const;
  void Show(int step);
  void Finish();

  int step_ = 0;
  bool running_ = false;
  bool pileSeen_ = false;
  int blocksAtStart_ = 0;
  float stepTime_ = 0.0f;
};
