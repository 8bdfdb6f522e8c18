// Immediate-mode labels: one list a frame, built by the components' OnGUI in the render phase.
#include "engine/ui/gui.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/engine_fixture.h"

namespace engine::testing {
namespace {

// Checks the list of labels and spaces that OnGUI calls build in each frame. Overlay adds one
// space and two labels per call, Frame runs the pass, and Texts turns Gui::items() into strings
// such as "space 20" and "default size @14" for comparison. Each Frame replaces the list, so a
// test reads it before running the next one. Overlay acts on destroyAtOnce and fail before adding
// any item, so a failing one contributes nothing.
class Overlay : public Behaviour, public IOnGui {
 public:
  std::string label = "FPS: 60Hz";
  bool fail = false;
  Ref<GameObject> destroyAtOnce;
  void OnGUI() override {
    if (destroyAtOnce) Object::DestroyImmediate(destroyAtOnce.get());
    if (fail) throw std::runtime_error("no battery");
    Gui::Space(20);
    Gui::Label(label, 25);
    Gui::Label("default size");
  }
};

class GuiTest : public EngineTest {
 protected:
  static std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const GuiItem& item : Gui::items()) {
      out.push_back(item.kind == GuiItem::Kind::Space
                        ? "space " + std::to_string(static_cast<int>(item.pixels))
                        : item.text + " @" + std::to_string(item.fontSize));
    }
    return out;
  }
};

TEST_F(GuiTest, LabelsAreRebuiltEveryFrameFromActiveComponents) {
  auto* overlay = GameObject::Create("Battery")->AddComponent<Overlay>();
  Frame();
  const std::vector<std::string> expected{"space 20", "FPS: 60Hz @25", "default size @14"};
  EXPECT_EQ(Texts(), expected);
  // Only the label without a size of its own follows the style, from 14 to 40; the one given 25
  // keeps it.
  Gui::SetLabelFontSize(40);  // a style: it stays for later frames
  Frame();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"space 20", "FPS: 60Hz @25", "default size @40"}));
  overlay->SetEnabled(false);
  Frame();
  EXPECT_TRUE(Gui::items().empty());
  overlay->SetEnabled(true);
  overlay->gameObject()->SetActive(false);
  Frame();
  EXPECT_TRUE(Gui::items().empty());
}

TEST_F(GuiTest, FaultsAndDestructionDuringThePassLeaveTheRestDrawn) {
  auto* first = GameObject::Create("First")->AddComponent<Overlay>();
  auto* second = GameObject::Create("Second")->AddComponent<Overlay>();
  auto* third = GameObject::Create("Third")->AddComponent<Overlay>();
  second->label = "second";
  third->label = "third";
  first->fail = true;
  second->destroyAtOnce = third->gameObject();  // destroyed before its turn
  LogCapture log;
  Frame();
  EXPECT_TRUE(log.Contains("no battery"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"space 20", "second @25", "default size @14"}));

  Gui::Label("from Update");  // outside the pass: dropped, with one warning
  Gui::Label("again");
  EXPECT_EQ(log.Count("only from OnGUI"), 1);
  // The three items are Second's again: First still throws, Third is gone, and the two dropped
  // labels are not carried over into this pass.
  Frame();
  EXPECT_EQ(Gui::items().size(), 3u);
}

}  // namespace
}  // namespace engine::testing
