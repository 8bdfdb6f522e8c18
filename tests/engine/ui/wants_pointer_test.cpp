// Elements that must be clicked while they show: the count the window frees the cursor by
// follows activation, enabling and destruction, and stays per runtime.
#include "engine/ui/wants_pointer.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/engine_fixture.h"

namespace engine::testing {
namespace {

using WantsPointerTest = EngineTest;

TEST_F(WantsPointerTest, CountsWhatIsActiveAndEnabled) {
  EXPECT_EQ(WantsPointer::ActiveCount(), 0);
  GameObject* panel = GameObject::Create("Panel");
  auto* wants = panel->AddComponent<WantsPointer>();
  GameObject::Create("Ad")->AddComponent<WantsPointer>();
  EXPECT_EQ(WantsPointer::ActiveCount(), 2);
  panel->SetActive(false);
  EXPECT_EQ(WantsPointer::ActiveCount(), 1);
  panel->SetActive(true);
  wants->SetEnabled(false);
  EXPECT_EQ(WantsPointer::ActiveCount(), 1);
  wants->SetEnabled(true);
  Object::DestroyImmediate(panel);
  EXPECT_EQ(WantsPointer::ActiveCount(), 1);
  // Another runtime starts from none.
  {
    Runtime other;
    EXPECT_EQ(WantsPointer::ActiveCount(), 0);
  }
  EXPECT_EQ(WantsPointer::ActiveCount(), 1);
}

}  // namespace
}  // namespace engine::testing
