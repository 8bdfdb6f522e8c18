// RigAniPlay: the named animation once on each enable, then the "daiji" loop entered once per
// completion of it; other completions (the idle's cycles, other animations) change nothing.
// Data: "wave" 0.5 s, "jump" 0.3 s, "daiji" 1.0 s.
#include "tools/motion/rig_ani_play.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/skeleton_animation.h"
#include "engine/animation/skeleton_data.h"
#include "engine/core/log.h"
#include "motion_fixture.h"

namespace {

using engine::GameObject;
using engine::SkeletonAnimation;
using engine::TrackEntry;

class RigAniPlayTest : public MotionTest {
 protected:
  RigAniPlayTest() {
    data->animations = {{"wave", 0.5f}, {"jump", 0.3f}, {"daiji", 1.0f}};
    // Built inactive so its fields are set before it is enabled, as a scene file does.
    go->SetActive(false);
    anim = go->AddComponent<SkeletonAnimation>();
    anim->skeletonData = data.get();
    player = go->AddComponent<RigAniPlay>();
    player->RigAni = anim;
    player->Aniname = "wave";
  }

  std::string Current() const {
    auto e = anim->state().GetCurrent(0);
    return e ? e->animationName() + (e->loop() ? "(loop)" : "") : "none";
  }
  // Steps whole frames of 0.1 s.
  void Tenths(int n) { Frame(n, 0.1); }

  std::unique_ptr<engine::SkeletonData> data = std::make_unique<engine::SkeletonData>();
  GameObject* go = GameObject::Create("Prisoner");
  SkeletonAnimation* anim = nullptr;
  RigAniPlay* player = nullptr;
};

TEST_F(RigAniPlayTest, PlaysItsAnimationOnceThenIdlesOnTheDaijiLoop) {
  anim->timeScale = 3.0f;
  go->SetActive(true);
  EXPECT_EQ(Current(), "wave");
  EXPECT_FLOAT_EQ(anim->timeScale, 1.0f);

  Tenths(4);
  EXPECT_EQ(Current(), "wave");
  Tenths(1);  // 0.5 s played: done
  EXPECT_EQ(Current(), "daiji(loop)");
  std::shared_ptr<TrackEntry> idle = anim->state().GetCurrent(0);

  Tenths(35);  // several idle cycles replay nothing
  EXPECT_EQ(anim->state().GetCurrent(0), idle);
  EXPECT_GE(idle->completions(), 3);
}

TEST_F(RigAniPlayTest, EachEnableStartsItsAnimationAgainFromTheSetupPose) {
  go->SetActive(true);
  Tenths(3);
  player->SetEnabled(false);
  player->SetEnabled(true);
  std::shared_ptr<TrackEntry> second = anim->state().GetCurrent(0);
  EXPECT_EQ(Current(), "wave");
  EXPECT_DOUBLE_EQ(second->trackTime(), 0.0);

  // The first play was dropped with the cleared state: the idle comes 0.5 s after the second.
  Tenths(4);
  EXPECT_EQ(Current(), "wave");
  Tenths(1);
  EXPECT_EQ(Current(), "daiji(loop)");

  // Enabled twice in a row: the same again, one idle entry per completion of "wave".
  player->SetEnabled(false);
  player->SetEnabled(true);
  Tenths(5);
  std::shared_ptr<TrackEntry> idle = anim->state().GetCurrent(0);
  EXPECT_EQ(Current(), "daiji(loop)");
  Tenths(25);
  EXPECT_EQ(anim->state().GetCurrent(0), idle);
}

TEST_F(RigAniPlayTest, CompletionsOfOtherAnimationsChangeNothing) {
  go->SetActive(true);
  player->PlayAni("jump", false);
  Tenths(10);
  EXPECT_EQ(Current(), "jump");  // held at its end, no idle after it
}

TEST_F(RigAniPlayTest, WithoutAnAnimationItWarnsAndDoesNothing) {
  engine::LogCapture log;
  player->RigAni = nullptr;
  go->SetActive(true);
  Tenths(2);
  EXPECT_TRUE(log.Contains("has no animation to play"));
}

}  // namespace
