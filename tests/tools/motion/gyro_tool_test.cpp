// GyroTool: the threshold (rises only, strictly more than it), the first frame's "ItemShake"
// listener, the cool-down during which nothing is sampled, and the end of sampling when its
// object is deactivated.
#include "tools/motion/gyro_tool.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "framework/core/messenger.h"
#include "motion_fixture.h"

namespace {

using engine::Vec3;

class GyroToolTest : public MotionTest {
 protected:
  void Accel(float x, float y) { rt->input().SetAcceleration(Vec3(x, y, 0.0f)); }
  // Counts "ItemShake" broadcasts.
  void ListenForShakes() {
    Messenger::AddListener<>("ItemShake", [this] { ++itemShakes; });
  }

  GyroTool* gyro = GyroTool::Instance();
  int itemShakes = 0;
};

TEST_F(GyroToolTest, DistanceIsKeptWithinZeroAndOne) {
  EXPECT_FLOAT_EQ(gyro->Distance(), 0.75f);
  EXPECT_FLOAT_EQ(gyro->intervalShakeTime, 0.1f);
  gyro->SetDistance(1.5f);
  EXPECT_FLOAT_EQ(gyro->Distance(), 1.0f);
  gyro->SetDistance(-0.2f);
  EXPECT_FLOAT_EQ(gyro->Distance(), 0.0f);
  gyro->Init({}, 3.0f);
  EXPECT_FLOAT_EQ(gyro->Distance(), 1.0f);
}

struct ShakeCase {
  const char* what;
  float oldX, x, oldY, y;
  bool shake;
};

TEST_F(GyroToolTest, OnlyARiseOfMoreThanTheThresholdIsAShake) {
  const ShakeCase cases[] = {
      {"y rises 0.6", 0.0f, 0.0f, -1.0f, -0.4f, true},
      {"y falls 0.6", 0.0f, 0.0f, -0.4f, -1.0f, false},
      {"y rises exactly 0.5", 0.0f, 0.0f, -1.0f, -0.5f, false},
      {"x rises 0.75", 0.0f, 0.75f, -1.0f, -1.0f, true},
      {"x falls 0.75", 0.75f, 0.0f, -1.0f, -1.0f, false},
  };
  for (const ShakeCase& c : cases) {
    int calls = 0;
    gyro->shakeAction = [&] { ++calls; };
    gyro->SetDistance(0.5f);
    gyro->isShake = false;
    gyro->old_x = c.oldX;
    gyro->old_y = c.oldY;
    Accel(c.x, c.y);

    gyro->Shake();
    EXPECT_EQ(gyro->isShake, c.shake) << c.what;
    EXPECT_EQ(calls, c.shake ? 1 : 0) << c.what;
    // The sample is kept for the next test, in both fields.
    EXPECT_FLOAT_EQ(gyro->old_y, c.y);
    EXPECT_FLOAT_EQ(gyro->new_y, c.y);
    EXPECT_FLOAT_EQ(gyro->old_x, c.x);
    EXPECT_FLOAT_EQ(gyro->currentShakeDistance_y, c.y - c.oldY);
    EXPECT_FLOAT_EQ(gyro->currentShakeDistance_x, c.x - c.oldX);
  }
}

TEST_F(GyroToolTest, WithoutAListenerAShakeStillSetsIsShake) {
  gyro->Init({}, 0.5f);
  gyro->old_y = -1.0f;
  Accel(0.0f, 0.0f);
  gyro->Shake();
  EXPECT_TRUE(gyro->isShake);
}

TEST_F(GyroToolTest, BroadcastsItemShakeFromItsFirstFrameAndSkipsTheCoolDown) {
  ListenForShakes();
  Accel(0.0f, -1.0f);
  Frame();  // Start: listener and threshold 0.5; the first sample at the end of the frame
  EXPECT_FLOAT_EQ(gyro->Distance(), 0.5f);
  EXPECT_FLOAT_EQ(gyro->old_y, -1.0f);
  EXPECT_EQ(itemShakes, 0);

  Accel(0.0f, -0.4f);  // a rise of 0.6 g
  Frame();
  EXPECT_EQ(itemShakes, 1);
  EXPECT_TRUE(gyro->isShake);

  // A second rise inside the 0.1 s cool-down is never sampled ...
  Accel(0.0f, 0.2f);
  Frame(3);
  EXPECT_FLOAT_EQ(gyro->old_y, -0.4f);
  EXPECT_EQ(itemShakes, 1);
  // ... and a fall back before it ends leaves nothing to find.
  Accel(0.0f, -1.0f);
  Frame(5);
  EXPECT_FALSE(gyro->isShake);
  EXPECT_FLOAT_EQ(gyro->old_y, -1.0f);
  EXPECT_EQ(itemShakes, 1);

  Accel(0.0f, -0.3f);
  Frame();
  EXPECT_EQ(itemShakes, 2);
}

TEST_F(GyroToolTest, SamplingEndsWhenItsObjectIsDeactivated) {
  ListenForShakes();
  Accel(0.0f, -1.0f);
  Frame();
  gyro->gameObject()->SetActive(false);
  gyro->gameObject()->SetActive(true);  // not restarted
  Accel(0.0f, 0.5f);
  Frame(10);
  EXPECT_FLOAT_EQ(gyro->old_y, -1.0f);
  EXPECT_EQ(itemShakes, 0);
}

TEST_F(GyroToolTest, InitAgainReplacesTheSamplingLoop) {
  Frame();
  ASSERT_EQ(rt->routines().Count(), 1u);
  int calls = 0;
  gyro->Init([&] { ++calls; }, 0.5f);
  EXPECT_EQ(rt->routines().Count(), 1u);  // two loops would sample twice a frame
  gyro->old_y = -1.0f;
  Accel(0.0f, 0.0f);
  Frame();
  EXPECT_EQ(calls, 1);
}

}  // namespace
