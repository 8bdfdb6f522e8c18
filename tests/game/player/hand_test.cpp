// The hand's two states, the shovel it starts with, and the shovel switch over "ChangeHovel".
#include "game/player/hand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "engine/core/log.h"
#include "game/player/player_fixture.h"
#include "game_data/game_data.h"

namespace player_test {
namespace {

// Unlike HPlayerTest, no frame is stepped here. The hand equips its shovel in the first frame, so
// a test can still store an id or place blocks before calling Frame().
class HandTest : public PlayerTest {
 protected:
  HandTest() { Build(); }

  // Shovel `id` in the hand and nothing else: the shovel state.
  void ExpectShovelState(int id) {
    EXPECT_EQ(player->curHovelId, id);
    // Exactly one shovel may show: with id 2, shovels 0, 1 and 3 must be inactive.
    for (int i = 0; i < static_cast<int>(hand->shovels.size()); ++i) {
      EXPECT_EQ(hand->shovels[static_cast<std::size_t>(i)]->activeSelf(), i == id) << i;
    }
    EXPECT_FALSE(hand->skin->activeSelf());
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.2f);
    EXPECT_FLOAT_EQ(handAni->GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(handAni->GetLayerWeight(1), 0.0f);
    ExpectPose(hand->hollowPos.get());
  }
  // Local positions can be compared because the hand and both pose markers are children of the
  // camera. The squared distance must stay within 1e-8, about 0.0001 units. A quaternion and its
  // negative are the same rotation, hence the absolute value of the dot product.
  void ExpectPose(const engine::Transform* pose) {
    const Vec3 p = hand->transform()->localPosition() - pose->localPosition();
    EXPECT_NEAR(p.x * p.x + p.y * p.y + p.z * p.z, 0.0f, 1e-8f);
    const engine::Quat a = hand->transform()->rotation();
    const engine::Quat b = pose->rotation();
    EXPECT_NEAR(std::abs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z), 1.0f, 1e-5f);
  }
};

TEST_F(HandTest, StartsWithTheStoredShovelAndSetsEveryBlocksStrokes) {
  engine::PlayerPrefs::SetInt(GameData::kShovelIdKey, 3);
  GameObject* block = Block(Vec3(0.0f, 0.0f, 1.0f));
  Frame();
  ExpectShovelState(3);
  EXPECT_EQ(block->GetComponent<Stone>()->count, 1);  // shovel 3 breaks a block in one stroke
}

TEST_F(HandTest, AStoredShovelOutsideTheCatalogueFallsBackToShovelZero) {
  // The fixture builds shovels 0 to 3, so 9 has no model to show.
  engine::PlayerPrefs::SetInt(GameData::kShovelIdKey, 9);
  engine::LogCapture log;
  Frame();
  ExpectShovelState(0);
  EXPECT_TRUE(log.Contains("the stored shovel 9 is not in the catalogue"));
}

TEST_F(HandTest, CarryStateShowsTheBareHandAndMovesTheNearPlaneIn) {
  Frame();
  hand->TakeMound();
  for (const auto& shovel : hand->shovels)
    EXPECT_FALSE(shovel->activeSelf());
  EXPECT_TRUE(hand->skin->activeSelf());
  EXPECT_FALSE(hand->Mound->activeSelf());  // the caller shows the handful
  EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.001f);
  EXPECT_FLOAT_EQ(handAni->GetLayerWeight(0), 0.0f);
  EXPECT_FLOAT_EQ(handAni->GetLayerWeight(1), 1.0f);
  ExpectPose(hand->takePos.get());
}

TEST_F(HandTest, ChangeHovelEquipsAtOnceAndResetsHalfDugBlocks) {
  Frame();
  GameObject* block = Block(Vec3(0.0f, 0.0f, 1.0f));
  block->GetComponent<Stone>()->count = 1;  // half dug
  // Starting from the carry state makes the switch also restore the near plane, the layer weights
  // and the pose.
  hand->TakeMound();
  int updates = 0;
  Messenger::AddListener<>("UpdateStoneCount", [&] { ++updates; });
  Messenger::Broadcast<int>("ChangeHovel", 2);
  ExpectShovelState(2);
  EXPECT_EQ(updates, 1);
  // Shovel 2 needs two strokes, so the count goes from 1 back up to 2 and the earlier digging is
  // lost.
  EXPECT_EQ(block->GetComponent<Stone>()->count, 2);
}

TEST_F(HandTest, AShovelOutsideTheCatalogueIsRefused) {
  Frame();
  engine::LogCapture log;
  // The ids just below and just above the valid range 0 to 3.
  for (int id : {-1, 4})
    Messenger::Broadcast<int>("ChangeHovel", id);
  ExpectShovelState(0);
  EXPECT_TRUE(log.Contains("no shovel 4 in the catalogue"));
}

TEST_F(HandTest, ListensForShovelChangesOnlyWhileEnabled) {
  Frame();
  hand->SetEnabled(false);
  EXPECT_FALSE(Messenger::HasEntry("ChangeHovel"));
  // With no listener left, the broadcast changes nothing and shovel 0 stays.
  Messenger::Broadcast<int>("ChangeHovel", 1);
  EXPECT_EQ(player->curHovelId, 0);
  hand->SetEnabled(true);
  Messenger::Broadcast<int>("ChangeHovel", 1);
  EXPECT_EQ(player->curHovelId, 1);
}

}  // namespace
}  // namespace player_test
