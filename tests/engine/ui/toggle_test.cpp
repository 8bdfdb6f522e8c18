// Toggles: value changes from code and from clicks fire once per change, and the check mark
// follows the value.
#include "engine/ui/toggle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class ToggleTest : public UiTest {};

TEST_F(ToggleTest, ValueChangesFireOncePerChange) {
  Image* box = Make("Sound", MakeCanvas());
  Image* check = Make("Check", box);
  auto* toggle = box->gameObject()->AddComponent<Toggle>();
  toggle->graphic = check;
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

  Frame();
  EXPECT_FLOAT_EQ(check->effectiveAlpha(), 0.0f);
  toggle->SetIsOn(true);
  toggle->SetIsOn(true);  // no change, no event
  EXPECT_FLOAT_EQ(check->effectiveAlpha(), 1.0f);
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FLOAT_EQ(check->effectiveAlpha(), 0.0f);
  toggle->SetIsOn(false);
  ClickAt(kCentre);  // flips on
  EXPECT_TRUE(toggle->isOn());
  toggle->SetInteractable(false);
  ClickAt(kCentre);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_THAT(seen, ElementsAre(true, true));
}

}  // namespace
}  // namespace engine::testing
