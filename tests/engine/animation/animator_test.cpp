// Animator: the patterns the game uses (a bool that blends between two poses, triggers that play
// a clip once, a bool that loops a clip), layer weights, conditions, switching off, and broken
// descriptions. Templates in tests/fixtures/resources/Animation.
#include "engine/animation/animator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/engine_fixture.h"
#include "engine/register_types.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Drives animators frame by frame and checks which state they are in and where the animated parts
// end up. A test gets its animator either from a template through Spawn or from code through
// Build; both leave the object in go, where Part looks up its children. Parameters set between
// frames take effect in the next Frame, after which states, blends and transforms are read. A
// frame lasts 1/60 s, so the counts below are clip and blend times multiplied by 60. Loops destroy
// go before they make the next object.
class AnimatorTest : public EngineTest {
 protected:
  AnimatorTest() { engine::RegisterEngineTypes(); }

  // Returns null when the template cannot be loaded and then leaves go as it was, so check the
  // result before calling Part.
  Animator* Spawn(const std::string& name) {
    GameObject* original = Resources::Load<GameObject>("Animation/" + name);
    if (original == nullptr) return nullptr;
    go = Instantiate(original);
    return go->GetComponent<Animator>();
  }
  Transform* Part(const std::string& path) const { return go->transform()->Find(path); }

  // An animator built in code with one layer.
  Animator* Build(std::vector<AnimatorParameter> params, std::vector<AnimatorState> states,
                  std::vector<AnimatorTransition> transitions,
                  std::vector<AnimationClip> clips = {}) {
    // Build fills the fields after AddComponent. That works because the animator reads them on
    // first use, not when it is added; once a parameter has been set or a frame has run, further
    // field changes need Rebind.
    go = GameObject::Create("Built");
    // The child that clips made by Pose move; their curves address it by the path "Part".
    GameObject::Create("Part", go->transform());
    auto* a = go->AddComponent<Animator>();
    a->parameters = std::move(params);
    a->clips = std::move(clips);
    a->layers = {{"Base", 1.0f, "", std::move(states), std::move(transitions)}};
    return a;
  }

  // The object made by the latest Spawn or Build; an earlier one is no longer reachable through
  // the fixture.
  GameObject* go = nullptr;
};

// Reads the local value that a clip curve of the given property writes, so one test body can check
// position, rotation and scale alike. The return after the switch covers a value outside the enum.
Vec3 Read(const Transform* t, ClipProperty p) {
  switch (p) {
    case ClipProperty::Position:
      return t->localPosition();
    case ClipProperty::Rotation:
      return t->localEulerAngles();
    case ClipProperty::Scale:
      return t->localScale();
  }
  return {};
}

// A clip with a single key at time 0 and no length: it holds one value for as long as its state is
// active.
AnimationClip Pose(const std::string& name, ClipProperty property, Vec3 value) {
  return {name, 0.0f, false, {{"Part", property, {{0.0f, value}}}}};
}

// --- a bool between two poses ---

TEST_F(AnimatorTest, BoolBlendsAPartToTheOtherPoseOverTheBlendTimeAndBack) {
  struct Case {
    const char* name;
    const char* param;
    const char* part;
    ClipProperty property;
    Vec3 off;
    Vec3 on;
    // Blend time in frames: 30 is 0.5 s and 15 is 0.25 s.
    int blendFrames;
  };
  const Case cases[] = {
      {"Door", "open", "Hinge", ClipProperty::Rotation, {0, 0, 0}, {0, 90, 0}, 30},
      {"Rug", "flip", "Cloth", ClipProperty::Position, {0, 0, 0}, {0, 0.1f, 0.8f}, 15},
      {"Rug", "flip", "Cloth", ClipProperty::Scale, {1, 1, 1}, {1, 1, 0.2f}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.part);
    Animator* a = Spawn(c.name);
    ASSERT_NE(a, nullptr);
    Transform* part = Part(c.part);
    Frame();
    EXPECT_TRUE(ApproxEqual(Read(part, c.property), c.off));

    // The way back starts from the pose the way out ended in, so the second pass also shows that
    // the first one settled completely.
    for (const bool value : {true, false}) {
      const Vec3 from = value ? c.off : c.on;
      const Vec3 to = value ? c.on : c.off;
      a->SetBool(c.param, value);
      EXPECT_EQ(a->GetBool(c.param), value);
      Frame();  // the transition starts in the next frame
      EXPECT_TRUE(a->IsInTransition(0));
      // Integer division: 15 frames give half = 7, so the expected blend is 7/15, not 1/2. That is
      // why t is computed from half again below.
      const int half = c.blendFrames / 2;
      Frame(half);
      const float t = static_cast<float>(half) / static_cast<float>(c.blendFrames);
      EXPECT_TRUE(ApproxEqual(Read(part, c.property), glm::mix(from, to, t), 1e-3f));
      // Together with the half already run this makes blendFrames - 1 frames since the transition
      // began, for example 7 + 7 = 14 of 15. The single frame after it completes the blend.
      Frame(c.blendFrames - half - 1);
      EXPECT_TRUE(a->IsInTransition(0)) << "one frame short of the blend time";
      Frame();
      EXPECT_FALSE(a->IsInTransition(0));
      EXPECT_TRUE(ApproxEqual(Read(part, c.property), to));
      // The pose must hold after the blend, not drift on or fall back.
      Frame(30);
      EXPECT_TRUE(ApproxEqual(Read(part, c.property), to));
    }
    Object::DestroyImmediate(go);
  }
}

TEST_F(AnimatorTest, ParameterSetRightAfterTheCopyIsMadeTakesEffectInItsFirstFrame) {
  Animator* door = Spawn("Door");
  door->SetBool("open", true);  // before the animator has run at all
  Frame();
  // During a blend the current state is still the old one and the target is the next state; "Open"
  // becomes current once the 30 blend frames are over.
  EXPECT_EQ(door->GetNextStateName(0), "Open");
  Frame(30);
  EXPECT_EQ(door->GetCurrentStateName(0), "Open");
  EXPECT_NEAR(Part("Hinge")->localEulerAngles().y, 90.0f, 1e-3f);
}

// --- triggers ---

TEST_F(AnimatorTest, TriggerPlaysItsClipOnceThenReturnsEvenWhenSetTwice) {
  struct Case {
    const char* name;
    const char* trigger;
    int layer;
    const char* idle;
    const char* clipState;
    // Clip length in frames, 60 to the second.
    int clipFrames;
  };
  const Case cases[] = {
      {"Hand", "hollow", 0, "Idle", "Hollow", 18},  // 0.3 s
      {"Hand", "take", 1, "Hold", "Take", 30},      // 0.5 s
      {"Guard", "atk", 0, "Idle", "Attack", 36},    // 0.6 s, from any state
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    Animator* a = Spawn(c.name);
    Frame();
    a->SetTrigger(c.trigger);
    // A trigger is a flag, not a counter: setting it again before it is used must not queue a
    // second run.
    a->SetTrigger(c.trigger);
    std::vector<int> entered;
    std::string last = a->GetCurrentStateName(c.layer);
    // Four clip lengths leave room for an unwanted second run to begin and be recorded in entered.
    for (int f = 1; f <= 4 * c.clipFrames; ++f) {
      Frame();
      const std::string now = a->GetCurrentStateName(c.layer);
      // Notes only the frame of a change into the clip state, so a clip that plays through adds
      // one entry.
      if (now == c.clipState && last != c.clipState) entered.push_back(f);
      // The state is entered in frame 1 at time 0, so in frame 18 an 18-frame clip has played 17
      // frames. It is complete in frame 19, where the state goes back to idle.
      if (f == c.clipFrames) {
        EXPECT_EQ(now, c.clipState) << "still playing at its last frame";
      }
      if (f == c.clipFrames + 1) {
        EXPECT_EQ(now, c.idle) << "back once played through";
      }
      last = now;
    }
    EXPECT_THAT(entered, ElementsAre(1));
    EXPECT_FALSE(a->GetBool(c.trigger)) << "consumed by the transition it fired";
    Object::DestroyImmediate(go);
  }
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionUsesItAndResetCancelsIt) {
  Animator* hand = Spawn("Hand");
  Transform* arm = Part("Arm");
  Frame();
  hand->SetTrigger("hollow");
  // The first of the ten frames enters the state at time 0; the other nine make 9/60 = 0.15 s.
  Frame(10);  // 0.15 s into the dig: the arm is at the top of the stroke
  EXPECT_EQ(hand->GetCurrentStateName(0), "Hollow");
  EXPECT_NEAR(arm->localEulerAngles().x, 40.0f, 1e-2f);

  // Set while the dig plays: nothing listens to it now, so it waits and digs once more after.
  hand->SetTrigger("hollow");
  // Frame 18 of the dig, one short of its end. The trigger must still be set, since no transition
  // has used it.
  Frame(8);
  EXPECT_EQ(hand->GetCurrentStateName(0), "Hollow");
  EXPECT_TRUE(hand->GetBool("hollow"));
  Frame();  // played through: back to Idle
  EXPECT_EQ(hand->GetCurrentStateName(0), "Idle");
  Frame();  // the waiting trigger fires from Idle
  EXPECT_EQ(hand->GetCurrentStateName(0), "Hollow");
  EXPECT_FALSE(hand->GetBool("hollow"));
  // The second dig was entered in the frame before, so 18 more frames play it through.
  Frame(18);
  EXPECT_EQ(hand->GetCurrentStateName(0), "Idle");

  hand->SetTrigger("hollow");
  // No frame runs between the two calls, so the animator never sees the trigger set.
  hand->ResetTrigger("hollow");
  Frame(5);
  EXPECT_EQ(hand->GetCurrentStateName(0), "Idle");
}

// --- a looping clip while a bool is set ---

TEST_F(AnimatorTest, RunLoopsItsClipWhileSetAndTheStrikeInterruptsIt) {
  Animator* guard = Spawn("Guard");
  Transform* body = Part("Body");
  Frame();
  guard->SetBool("run", true);
  // One frame to start the blend and six for its 0.1 s.
  Frame(7);  // starts in the first frame, 0.1 s of blend
  EXPECT_EQ(guard->GetCurrentStateName(0), "Run");
  EXPECT_FALSE(guard->IsInTransition(0));
  // Run has played 66 frames = 1.1 s: the third cycle, 0.3 s in, on the way down.
  Frame(60);
  EXPECT_EQ(guard->GetCurrentStateName(0), "Run");
  // Normalized time counts whole cycles as well: 1.1 s of a 0.4 s clip is 2.75. Time runs from the
  // start of the blend, which is why its six frames are part of the 66.
  EXPECT_NEAR(guard->GetCurrentNormalizedTime(0), 2.75f, 1e-3f);
  EXPECT_NEAR(body->localPosition().y, 0.05f, 1e-4f);
  // 72 frames are 1.2 s, exactly three cycles of 0.4 s, so the height is back at its starting
  // value.
  Frame(6);  // 1.2 s: a new cycle starts at the bottom
  EXPECT_NEAR(body->localPosition().y, 0.0f, 1e-4f);

  guard->SetTrigger("atk");
  Frame();
  EXPECT_EQ(guard->GetCurrentStateName(0), "Attack");
  // Attack was entered one frame earlier, so these 36 frames complete its 0.6 s. The frame that
  // ends it already reports Run.
  Frame(36);
  EXPECT_EQ(guard->GetCurrentStateName(0), "Run") << "\"run\" stays set, so he runs on";

  guard->SetBool("run", false);
  // Again one frame to start and six to blend out. The height must return to 0 although the run
  // was left in the middle of a cycle.
  Frame(7);
  EXPECT_EQ(guard->GetCurrentStateName(0), "Idle");
  EXPECT_NEAR(body->localPosition().y, 0.0f, 1e-5f);
}

// --- layers ---

TEST_F(AnimatorTest, LayerWeightBlendsALayersPoseOverTheLayersBelow) {
  Animator* hand = Spawn("Hand");
  Transform* arm = Part("Arm");
  ASSERT_EQ(hand->layerCount(), 2);
  EXPECT_EQ(hand->GetLayerIndex("Carry"), 1);
  // Weights for the lower layer (shovel) and the upper one (carry), with the arm's expected
  // position and pitch.
  struct Case {
    float shovel;
    float carry;
    Vec3 position;
    float pitch;
  };
  // Layers are applied from the bottom up, each mixed over the result so far. With 1 and 0.5, the
  // lower layer gives x = 0.2 and the upper pulls it halfway to (0, -0.2, 0), which leaves (0.1,
  // -0.1, 0); the pitch goes halfway from 0 to 10, so 5.
  const Case cases[] = {
      {1.0f, 0.0f, {0.2f, 0, 0}, 0.0f},      // shovel state
      {0.0f, 1.0f, {0, -0.2f, 0}, 10.0f},    // carry state
      {1.0f, 1.0f, {0, -0.2f, 0}, 10.0f},    // a full upper layer hides the one below
      {1.0f, 0.5f, {0.1f, -0.1f, 0}, 5.0f},  // half way between the two
      {0.0f, 0.0f, {0, 0, 0}, 0.0f},         // neither: the rest pose
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.shovel << " / " << c.carry);
    hand->SetLayerWeight(0, c.shovel);
    hand->SetLayerWeight(1, c.carry);
    Frame();
    EXPECT_FLOAT_EQ(hand->GetLayerWeight(1), c.carry);
    EXPECT_TRUE(ApproxEqual(arm->localPosition(), c.position));
    EXPECT_NEAR(arm->localEulerAngles().x, c.pitch, 1e-3f);
  }
  // Weights are limited to 0..1 when set, so the getter returns the limited value without a frame
  // in between.
  hand->SetLayerWeight(1, 3.0f);
  EXPECT_FLOAT_EQ(hand->GetLayerWeight(1), 1.0f);
  hand->SetLayerWeight(1, -1.0f);
  EXPECT_FLOAT_EQ(hand->GetLayerWeight(1), 0.0f);
  // NaN compares false with both limits, so an ordinary clamp would let it through and it would
  // spread into the blended pose.
  hand->SetLayerWeight(1, std::nanf(""));
  EXPECT_FLOAT_EQ(hand->GetLayerWeight(1), 0.0f);

  LogCapture log;
  hand->SetLayerWeight(2, 1.0f);
  // A missing layer is logged once per index however often it is used, so two calls leave one
  // line. Index -1 gets its own line, and reading its weight gives 0.
  hand->SetLayerWeight(2, 1.0f);
  EXPECT_FLOAT_EQ(hand->GetLayerWeight(-1), 0.0f);
  EXPECT_EQ(log.Count("there is no layer 2"), 1);
  EXPECT_EQ(log.Count("there is no layer -1"), 1);
}

// --- switched off ---

TEST_F(AnimatorTest, SwitchedOffAnimatorMovesNothingAndGoesOnWhenBack) {
  for (const bool byObject : {false, true}) {
    SCOPED_TRACE(byObject ? "object inactive" : "component disabled");
    Animator* door = Spawn("Door");
    Transform* hinge = Part("Hinge");
    Frame();
    if (byObject) {
      go->SetActive(false);
    } else {
      door->SetEnabled(false);
    }
    // The parameter is stored while the animator is off, but no transition may start from it.
    door->SetBool("open", true);
    // Twice the door's 0.5 s blend, so any hidden progress would show as a finished opening.
    Frame(60);
    EXPECT_EQ(door->GetCurrentStateName(0), "Closed");
    EXPECT_FALSE(door->IsInTransition(0));
    EXPECT_NEAR(hinge->localEulerAngles().y, 0.0f, 1e-4f);
    if (byObject) {
      go->SetActive(true);
    } else {
      door->SetEnabled(true);
    }
    // One frame to start the transition plus 30 to blend: the door opens from the beginning, and
    // the time spent switched off is not made up.
    Frame(31);
    EXPECT_NEAR(hinge->localEulerAngles().y, 90.0f, 1e-3f);
    Object::DestroyImmediate(go);
  }
}

// --- conditions ---

TEST_F(AnimatorTest, ConditionsCompareBoolsIntsAndFloats) {
  using M = AnimatorConditionMode;
  using T = AnimatorParameterType;
  struct Case {
    T type;
    M mode;
    float threshold;
    // A float carries the value for each parameter type; for a bool anything but 0 means true.
    float value;
    bool fires;
  };
  // The cases with value equal to threshold show that Greater and Less are strict.
  const Case cases[] = {
      {T::Bool, M::If, 0, 1, true},
      {T::Bool, M::If, 0, 0, false},
      {T::Bool, M::IfNot, 0, 0, true},
      {T::Bool, M::IfNot, 0, 1, false},
      {T::Int, M::Greater, 2, 3, true},
      {T::Int, M::Greater, 2, 2, false},
      {T::Int, M::Less, 2, 1, true},
      {T::Int, M::Less, 2, 2, false},
      {T::Int, M::Equals, 3, 3, true},
      {T::Int, M::Equals, 3, 4, false},
      {T::Int, M::NotEqual, 3, 4, true},
      {T::Int, M::NotEqual, 3, 3, false},
      {T::Float, M::Greater, 0.5f, 0.6f, true},
      {T::Float, M::Greater, 0.5f, 0.5f, false},
      {T::Float, M::Less, -0.5f, -1, true},
      {T::Float, M::Less, -0.5f, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << " mode "
                                      << static_cast<int>(c.mode) << " value " << c.value);
    // The blend time is 0, so a transition that fires has finished within the same Frame and the
    // current state tells whether it fired. The -1 stands for no exit time, which leaves the
    // condition alone to decide.
    Animator* a = Build({{"p", c.type}}, {{"A", "", 1.0f}, {"B", "", 1.0f}},
                        {{"A", "B", 0.0f, -1.0f, {{"p", c.mode, c.threshold}}}});
    if (c.type == T::Bool) a->SetBool("p", c.value != 0.0f);
    if (c.type == T::Int) a->SetInteger("p", static_cast<int>(c.value));
    if (c.type == T::Float) a->SetFloat("p", c.value);
    Frame();
    EXPECT_EQ(a->GetCurrentStateName(0), c.fires ? "B" : "A");
    Object::DestroyImmediate(go);
  }
  // Every condition of a transition must hold.
  Animator* a = Build({{"n", T::Int}, {"on", T::Bool}}, {{"A", "", 1.0f}, {"B", "", 1.0f}},
                      {{"A", "B", 0.0f, -1.0f, {{"n", M::Greater, 0}, {"on", M::If, 0}}}});
  // Makes n > 0 true while on is still false, so a transition that needed just one of its
  // conditions would fire here.
  a->SetInteger("n", 1);
  Frame();
  EXPECT_EQ(a->GetCurrentStateName(0), "A");
  a->SetBool("on", true);
  Frame();
  EXPECT_EQ(a->GetCurrentStateName(0), "B");
}

// --- broken descriptions and calls ---

TEST_F(AnimatorTest, BrokenPartsAreLoggedAndLeftOutWhileTheRestPlays) {
  using M = AnimatorConditionMode;
  using T = AnimatorParameterType;
  LogCapture log;
  Animator* a = Build({{"go", T::Bool}, {"hit", T::Trigger}},
                      {{"A", "Rest", 1.0f}, {"B", "Up", 1.0f}, {"C", "Missing", 1.0f}},
                      {
                          {"A", "Nowhere", 0.0f, -1.0f, {{"go", M::If, 0}}},  // unknown target
                          {"A", "C", 0.0f, -1.0f, {{"gone", M::If, 0}}},      // unknown parameter
                          {"A", "C", 0.0f, -1.0f, {{"hit", M::IfNot, 0}}},  // triggers take If only
                          {"A", "C", 0.0f, -1.0f, {}},  // would fire every frame
                          {"A", "B", 0.0f, -1.0f, {{"go", M::If, 0}}},
                      },
                      {Pose("Rest", ClipProperty::Position, {0, 0, 0}),
                       Pose("Up", ClipProperty::Position, {0, 1, 0}),
                       {"Lost", 0.0f, false, {{"No/Such", ClipProperty::Position, {{0.0f, {}}}}}}});
  // First use of the animator: this call reads the description and reports its faults, so the log
  // can be checked before any frame has run.
  a->SetBool("go", true);
  EXPECT_TRUE(log.Contains("leads to an unknown state"));
  EXPECT_TRUE(log.Contains("tests unknown parameter \"gone\""));
  EXPECT_TRUE(log.Contains("in a way that does not fit it"));
  EXPECT_TRUE(log.Contains("has neither conditions nor an exit time"));
  EXPECT_TRUE(log.Contains("plays unknown clip \"Missing\""));
  EXPECT_TRUE(log.Contains("animates \"No/Such\""));
  Frame();
  // The one intact transition comes last in the list and must still be reached past the four that
  // were left out.
  EXPECT_EQ(a->GetCurrentStateName(0), "B");
  EXPECT_TRUE(ApproxEqual(go->transform()->Find("Part")->localPosition(), {0, 1, 0}));

  log.Clear();
  a->SetBool("missing", true);
  a->SetBool("missing", true);
  a->SetFloat("go", 1.0f);
  a->SetTrigger("go");
  EXPECT_FALSE(a->GetBool("missing"));
  EXPECT_EQ(log.Count("parameter \"missing\" does not exist"), 1) << "once per name";
  // Two mismatched calls, SetFloat and SetTrigger, share this one line because the warning is
  // given once per parameter.
  EXPECT_EQ(log.Count("parameter \"go\" is a Bool"), 1);
  EXPECT_TRUE(a->GetBool("go")) << "a mismatched call changes nothing";
}

TEST_F(AnimatorTest, RebindTakesTheFieldsAgain) {
  using T = AnimatorParameterType;
  Animator* a = Build({{"go", T::Bool}}, {{"A", "", 1.0f}}, {});
  // Besides setting the value this makes the animator read its fields, so the parameter added
  // below comes too late until Rebind.
  a->SetBool("go", true);
  a->parameters.push_back({"more", T::Int, false, 7});
  EXPECT_FALSE(a->HasParameter("more")) << "built on first use";
  a->Rebind();
  EXPECT_EQ(a->GetInteger("more"), 7);
  EXPECT_FALSE(a->GetBool("go")) << "parameters start from their defaults again";
}

}  // namespace
}  // namespace engine::testing
