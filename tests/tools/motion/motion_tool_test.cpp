// MotionTool: what each helper moves (local or world, which easing), completion once at the end
// with the end state applied, empty callbacks, side-by-side tweens on one target.
#include "tools/motion/motion_tool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/tween/ease.h"
#include "motion_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Steps the tween helpers in quarter-second frames and reads the transform back, so each check
// falls on an exact fraction of a tween's length. The mover hangs under a parent that several
// tests move or turn, which makes local and world values differ. Callbacks raise one shared
// counter, read before the end, at it and sometimes well after it. Vectors are compared per
// component within a tolerance, rotations by the dot product of their quaternions.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Same orientation, whatever the sign of the quaternion.
void ExpectSameRotation(const engine::Quat& a, const engine::Quat& b) {
  // A unit quaternion and its negative describe the same turn and give a dot product of 1 or -1,
  // so the absolute value accepts both.
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f);
}

class MotionToolTest : public MotionTest {
 protected:
  // Frames of a quarter second: a 1 s tween is at 1/4, 1/2, 3/4, done.
  void Quarter(int n = 1) { Frame(n, 0.25); }

  GameObject* parent = GameObject::Create("Parent");
  GameObject* go = GameObject::Create("Mover", parent->transform());
  int completions = 0;
};

TEST_F(MotionToolTest, MoveToXMovesLocalXWithTheDefaultEaseAndCompletesOnce) {
  parent->transform()->SetPosition(Vec3(100.0f, 0.0f, 0.0f));
  go->transform()->SetLocalPosition(Vec3(0.0f, 2.0f, 3.0f));
  // At 0.5 s the first quarter frame is half way and the second is the end. The two frames after
  // that would expose a repeated callback.
  MotionTool::MoveToX(go->transform(), 1200.0f, 0.5f, [&] {
    ++completions;
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1200.0f);  // end state first
  });

  Quarter();
  const float half = engine::EaseValue(engine::kDefaultEase, 0.5f);
  // The tolerance is looser here because neighbouring floats near 1200 lie about 0.00012 apart,
  // more than the default 1e-4.
  ExpectNear(go->transform()->localPosition(), Vec3(1200.0f * half, 2.0f, 3.0f), 1e-2f);
  EXPECT_EQ(completions, 0);

  Quarter(3);
  // The parent stands at x = 100, so a move in world space would have left the local x at 1100.
  ExpectNear(go->transform()->localPosition(), Vec3(1200.0f, 2.0f, 3.0f));
  EXPECT_EQ(completions, 1);
}

TEST_F(MotionToolTest, MoveToIsLinearAndDoesNotSnap) {
  MotionTool::MoveTo(go->transform(), Vec3(1.5f, -3.0f, 0.5f), 1.0f, [&] { ++completions; });

  Quarter(2);  // half way; snapping would show whole units
  ExpectNear(go->transform()->localPosition(), Vec3(0.75f, -1.5f, 0.25f));
  Quarter();
  ExpectNear(go->transform()->localPosition(), Vec3(1.125f, -2.25f, 0.375f));
  EXPECT_EQ(completions, 0);
  Quarter();
  ExpectNear(go->transform()->localPosition(), Vec3(1.5f, -3.0f, 0.5f));
  EXPECT_EQ(completions, 1);
}

TEST_F(MotionToolTest, MoveAndRotateTurnsInWorldSpaceAndMovesLocallyWithTheCallbackOnThePosition) {
  // A parent turned and moved, so world and local values differ.
  parent->transform()->SetPosition(Vec3(10.0f, 0.0f, 0.0f));
  // With the parent turned 90 degrees about y, a local turn to 180 would end at 270 in world space
  // and fail the rotation check below.
  parent->transform()->SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
  MotionTool::MoveAndRotate(go->transform(), Vec3(0.0f, 0.0f, 4.0f), Vec3(0.0f, 180.0f, 0.0f), 1.0f,
                            [&] { ++completions; });

  Quarter(2);
  ExpectNear(go->transform()->localPosition(), Vec3(0.0f, 0.0f, 2.0f));  // linear
  Quarter(2);
  ExpectNear(go->transform()->localPosition(), Vec3(0.0f, 0.0f, 4.0f));
  ExpectSameRotation(go->transform()->rotation(),
                     engine::RotationFromEuler(Vec3(0.0f, 180.0f, 0.0f)));
  // Two tweens run here, one for position and one for rotation. A callback attached to both would
  // count 2.
  EXPECT_EQ(completions, 1);
  Quarter(4);
  EXPECT_EQ(completions, 1);
}

TEST_F(MotionToolTest, RotateZTurnsTheLocalRotationAboutZ) {
  parent->transform()->SetEulerAngles(Vec3(0.0f, 45.0f, 0.0f));
  // The x and y angles start at 30 and 20 and are expected to end at 0: the call sets the whole
  // local rotation to (0, 0, 90) rather than adding to it.
  go->transform()->SetLocalEulerAngles(Vec3(30.0f, 20.0f, 0.0f));
  MotionTool::RotateZ(go->transform(), 90.0f, 1.0f, [&] { ++completions; });

  Quarter(4);
  ExpectSameRotation(go->transform()->localRotation(),
                     engine::RotationFromEuler(Vec3(0.0f, 0.0f, 90.0f)));
  EXPECT_EQ(completions, 1);
}

TEST_F(MotionToolTest, EmptyCallbacksAndSideBySideTweensOnOneTarget) {
  MotionTool::MoveToX(go->transform(), 8.0f, 1.0f);
  // The turn ends at 0.5 s while the move runs on to 1 s, so neither may stop or overwrite the
  // other. One call omits the callback and the other passes an empty one.
  MotionTool::RotateZ(go->transform(), 90.0f, 0.5f, {});
  Quarter(4);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 8.0f);
  ExpectSameRotation(go->transform()->localRotation(),
                     engine::RotationFromEuler(Vec3(0.0f, 0.0f, 90.0f)));
}

TEST_F(MotionToolTest, ANullTargetGivesAnEmptyHandleThatNeverCompletes) {
  EXPECT_FALSE(MotionTool::MoveTo(nullptr, Vec3(1.0f), 0.1f, [&] { ++completions; }));
  EXPECT_FALSE(
      MotionTool::MoveAndRotate(nullptr, Vec3(1.0f), Vec3(0.0f), 0.1f, [&] { ++completions; }));
  // Half a second is well past the 0.1 s duration, so a tween started in spite of the null target
  // would have completed by now.
  Quarter(2);
  EXPECT_EQ(completions, 0);
}

}  // namespace
