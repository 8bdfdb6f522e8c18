// Skeleton animation runtime: completion notifications (one-shot, every loop cycle, timing),
// the rig player's use of it, clearing, pausing, unknown names and listeners that tear things
// down. Data in tests/fixtures/resources/Animation/Rig.json: "wave" 0.5 s, "daiji" 1.0 s.
#include "engine/animation/skeleton_animation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/engine_fixture.h"
#include "engine/register_types.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Plays `Aniname` once each time it is enabled, then idles on the "daiji" loop: how the game's
// rig player drives the runtime.
class RigPlayer : public Behaviour {
 public:
  Ref<SkeletonAnimation> RigAni;
  std::string Aniname;
  std::vector<std::string> played;

  void PlayAni(const std::string& state, bool isLoop) {
    RigAni->ClearState();
    RigAni->timeScale = 1.0f;
    RigAni->state().SetAnimation(0, state, isLoop);
    played.push_back(state);
  }

 protected:
  void Awake() override {
    RigAni->state().AddCompleteListener(
        [this](const TrackEntry& e) {
          if (e.animationName() == Aniname) PlayAni("daiji", true);
        },
        this);
  }
  void OnEnable() override { PlayAni(Aniname, false); }
};

// Runs a step in its next Update, to make calls from inside a frame.
class Driver : public Behaviour {
 public:
  std::function<void()> once;

 protected:
  void Update() override {
    if (once) std::exchange(once, nullptr)();
  }
};

class SkeletonAnimationTest : public EngineTest {
 protected:
  SkeletonAnimationTest() {
    engine::RegisterEngineTypes();
    anim = Instantiate(Resources::Load<SkeletonAnimation>("Animation/Rig"));
  }

  // Records "<name>@<frame>" for every completion.
  void Listen() {
    anim->state().AddCompleteListener([this](const TrackEntry& e) {
      done.push_back(e.animationName() + "@" + std::to_string(frame));
    });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      Frame();
    }
  }

  SkeletonAnimation* anim = nullptr;
  std::vector<std::string> done;
  int frame = 0;
};

TEST_F(SkeletonAnimationTest, OneShotCompletesOnceWhenItHasPlayedThrough) {
  struct Case {
    float timeScale;
    const char* expected;
  };
  const Case cases[] = {{1.0f, "wave@30"}, {2.0f, "wave@15"}, {0.5f, "wave@60"}};
  ASSERT_NE(anim, nullptr);
  Listen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    done.clear();
    frame = 0;
    anim->timeScale = c.timeScale;
    std::shared_ptr<TrackEntry> entry = anim->state().SetAnimation(0, "wave", false);
    ASSERT_NE(entry, nullptr);
    Frames(120);
    EXPECT_THAT(done, ElementsAre(c.expected));
    EXPECT_EQ(entry->completions(), 1);
    EXPECT_DOUBLE_EQ(entry->animationTime(), 0.5) << "a one-shot holds its end";
    EXPECT_EQ(anim->skeleton().pose(0).animation, "wave");
  }
}

TEST_F(SkeletonAnimationTest, LoopCompletesAtTheEndOfEveryCycle) {
  Listen();
  std::shared_ptr<TrackEntry> entry = anim->state().SetAnimation(0, "daiji", true);
  Frames(200);
  EXPECT_THAT(done, ElementsAre("daiji@60", "daiji@120", "daiji@180"));
  EXPECT_EQ(entry->completions(), 3);
  EXPECT_NEAR(entry->animationTime(), 20.0 / 60.0, 1e-9);
}

TEST_F(SkeletonAnimationTest, AnimationSetDuringAFrameCountsFromThatFrame) {
  Listen();
  auto* driver = anim->gameObject()->AddComponent<Driver>();
  Frames(5);
  driver->once = [this] { anim->state().SetAnimation(0, "wave", false); };
  Frames(40);  // set in the Update of frame 6: 0.5 s later is frame 36
  EXPECT_THAT(done, ElementsAre("wave@36"));
}

TEST_F(SkeletonAnimationTest, RigPlayerPlaysItsAnimationOnEveryEnableThenIdles) {
  GameObject* go = anim->gameObject();
  go->SetActive(false);
  auto* rig = go->AddComponent<RigPlayer>();
  rig->RigAni = anim;
  rig->Aniname = "wave";
  go->SetActive(true);
  Frames(30);
  EXPECT_THAT(rig->played, ElementsAre("wave", "daiji"));
  Frames(150);  // daiji's own cycles change nothing
  EXPECT_THAT(rig->played, ElementsAre("wave", "daiji"));
  EXPECT_EQ(anim->state().GetCurrent(0)->completions(), 2);

  // Enabled twice in a row: "wave" from the start each time, and one idle after it.
  rig->SetEnabled(false);
  rig->SetEnabled(true);
  Frames(10);
  rig->SetEnabled(false);
  rig->SetEnabled(true);
  EXPECT_DOUBLE_EQ(anim->state().GetCurrent(0)->trackTime(), 0.0);
  EXPECT_TRUE(anim->skeleton().inSetupPose());
  Frames(30);
  EXPECT_THAT(rig->played, ElementsAre("wave", "daiji", "wave", "wave", "daiji"));
  EXPECT_EQ(anim->state().GetCurrent(0)->animationName(), "daiji");
  EXPECT_TRUE(anim->state().GetCurrent(0)->loop());
}

TEST_F(SkeletonAnimationTest, ClearStateEmptiesTracksAndReturnsToTheSetupPose) {
  Listen();
  anim->state().SetAnimation(0, "wave", false);
  anim->state().SetAnimation(1, "daiji", true);
  Frames(10);
  EXPECT_EQ(anim->skeleton().pose(1).animation, "daiji");
  EXPECT_NEAR(anim->skeleton().pose(0).time, 10.0 / 60.0, 1e-9);
  anim->ClearState();
  EXPECT_TRUE(anim->skeleton().inSetupPose());
  EXPECT_EQ(anim->state().GetCurrent(0), nullptr);
  Frames(120);
  EXPECT_THAT(done, IsEmpty());
  EXPECT_TRUE(anim->skeleton().inSetupPose());

  // Clearing the tracks alone keeps the last pose, as the renderer would show it.
  anim->state().SetAnimation(0, "wave", false);
  Frames(3);
  anim->state().ClearTracks();
  Frames(3);
  EXPECT_EQ(anim->skeleton().pose(0).animation, "wave");
}

TEST_F(SkeletonAnimationTest, SwitchedOffComponentPausesAndGoesOnWhenBack) {
  Listen();
  anim->state().SetAnimation(0, "wave", false);
  Frames(20);
  anim->SetEnabled(false);
  Frames(60);
  EXPECT_THAT(done, IsEmpty());
  anim->SetEnabled(true);
  Frames(10);
  EXPECT_THAT(done, ElementsAre("wave@90"));
}

TEST_F(SkeletonAnimationTest, UnknownNamesAreLoggedAndLeaveTheTrackAlone) {
  LogCapture log;
  std::shared_ptr<TrackEntry> wave = anim->state().SetAnimation(0, "wave", false);
  EXPECT_EQ(anim->state().SetAnimation(0, "nope", true), nullptr);
  EXPECT_TRUE(log.Contains("animation \"nope\" does not exist"));
  EXPECT_EQ(anim->state().GetCurrent(0), wave);
  EXPECT_EQ(anim->state().SetAnimation(-1, "wave", true), nullptr);
  EXPECT_TRUE(log.Contains("there is no track -1"));

  anim->skeletonData = nullptr;
  log.Clear();
  EXPECT_EQ(anim->state().SetAnimation(0, "wave", true), nullptr);
  EXPECT_TRUE(log.Contains("no skeleton data"));
}

TEST_F(SkeletonAnimationTest, ListenersMayDestroyTheComponentOrOutliveTheirOwner) {
  // A listener bound to an object that is gone is not called.
  GameObject* owner = GameObject::Create("Owner");
  int ownerCalls = 0;
  anim->state().AddCompleteListener([&](const TrackEntry&) { ++ownerCalls; }, owner);
  Object::DestroyImmediate(owner);

  // The first listener destroys the component mid-notification; the rest are skipped.
  int later = 0;
  anim->state().AddCompleteListener([this](const TrackEntry&) { Object::DestroyImmediate(anim); });
  anim->state().AddCompleteListener([&](const TrackEntry&) { ++later; });
  anim->state().SetAnimation(0, "wave", false);
  Frames(40);
  EXPECT_EQ(ownerCalls, 0);
  EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace engine::testing
