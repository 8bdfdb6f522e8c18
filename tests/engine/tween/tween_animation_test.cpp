// A tween authored in a scene file and held by a component: auto play, play and pause from
// code, restart, fades, and the tween's end with its component.
#include "engine/tween/tween_animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/engine_fixture.h"
#include "engine/register_types.h"
#include "engine/tween/tween_alpha.h"
#include "engine/tween/tween_system.h"

namespace engine::testing {
namespace {

// Builds a TweenAnimation from JSON text, puts its object into the running engine and watches what
// the tween does to the transform or to an alpha. The tween doesn't exist right after loading:
// with auto play it is made in the first frame, otherwise by the first Play. Tests therefore run a
// frame before they use tween(), and count that frame in their timing. Glow stands for a component
// with a registered alpha.
class Glow : public Component {
 public:
  float alpha = 1.0f;
};

class TweenAnimationTest : public EngineTest {
 protected:
  // Both registrations have to precede Load: the scene text refers to TweenAnimation by name, and
  // fade animations look for a component with a registered alpha.
  TweenAnimationTest() {
    engine::RegisterEngineTypes();
    RegisterAlphaProperty<Glow>([](const Glow& g) { return g.alpha; },
                                [](Glow& g, float a) { g.alpha = a; });
  }
  // One object "Label" with a TweenAnimation of these fields (and any extra components).
  TweenAnimation* Load(const std::string& fields, bool withGlow = false) {
    const std::string text = R"({ "objects": [ { "name": "Label", "components": [
        { "type": "TweenAnimation", "fields": )" +
                             fields + "} ] } ] }";
    auto roots = LoadSceneObjectsFromText("label.scene.json", text);
    // Added before the object is adopted, so that Glow is already there when the animation looks
    // for something to fade in its first frame.
    if (withGlow) roots[0]->AddComponent<Glow>();
    // Ownership moves out of roots here. The pointer returned by Load stays usable for as long as
    // the adopted object and its component live.
    GameObject* go = GameObject::Adopt(std::move(roots[0]));
    return go->GetComponent<TweenAnimation>();
  }
  static float ScaleX(const TweenAnimation* a) { return a->transform()->localScale().x; }
};

TEST_F(TweenAnimationTest, FieldsLoadAndAutoPlayStartsAfterStart) {
  TweenAnimation* a = Load(R"({ "animationType": "Scale", "endValue": [2, 2, 2],
      "duration": 0.5, "ease": "Linear", "loops": -1, "loopType": "Yoyo" })");
  EXPECT_EQ(a->animationType, TweenAnimationType::Scale);
  EXPECT_EQ(a->loopType, LoopType::Yoyo);
  EXPECT_EQ(a->ease, Ease::Linear);
  Frame();  // Start makes the tween; it plays from the next frame
  EXPECT_EQ(ScaleX(a), 1.0f);
  // Half of the 0.5 s loop is 15 frames, which takes the scale from 1 to 1.5. Another 30 frames
  // lead through the end at 2 and half way back.
  Frame(15);
  EXPECT_NEAR(ScaleX(a), 1.5f, 1e-4f);
  Frame(30);
  EXPECT_NEAR(ScaleX(a), 1.5f, 1e-4f);  // on its way back
  EXPECT_TRUE(a->IsPlaying());
}

TEST_F(TweenAnimationTest, PlayEveryFrameDoesNotRestartAndPauseHolds) {
  TweenAnimation* a = Load(R"({ "animationType": "LocalRotate", "endValue": [0, 0, 5],
      "duration": 1, "ease": "InOutSine", "loops": -1, "loopType": "Yoyo", "autoPlay": false })");
  Frame(10);
  // With autoPlay off there is no active tween at all, not a paused one.
  EXPECT_FALSE(a->tween().IsActive());
  for (int i = 0; i < 30; ++i) {
    a->Play();
    Frame();
  }
  // made by the first Play between frames: 30 frames of play, never restarted
  EXPECT_NEAR(a->transform()->localEulerAngles().z, 2.5f, 1e-3f);
  a->Pause();
  const float held = a->transform()->localEulerAngles().z;
  Frame(30);
  EXPECT_EQ(a->transform()->localEulerAngles().z, held);
  EXPECT_FALSE(a->IsPlaying());
  a->Play();
  Frame();
  // The tween resumes from the held angle. It is still in the first half of its back and forth, so
  // the next step increases the angle.
  EXPECT_GT(a->transform()->localEulerAngles().z, held);
}

TEST_F(TweenAnimationTest, RestartReplaysACompletedTween) {
  TweenAnimation* a = Load(R"({ "animationType": "LocalMove", "endValue": [0, 10, 0],
      "duration": 0.25, "ease": "Linear" })");
  int completions = 0;
  Frame();
  // The callback can be attached only after the first frame has made the tween. It stays attached
  // through Restart, which is why the count later reaches 2.
  a->tween().OnComplete([&] { ++completions; });
  Frame(20);
  EXPECT_EQ(a->transform()->localPosition().y, 10.0f);
  EXPECT_TRUE(a->tween().IsComplete());  // kept for a replay
  a->Play();                             // a complete tween stays complete
  Frame(5);
  EXPECT_EQ(completions, 1);
  a->Restart();
  // Restart puts the start value back at once, without waiting for a frame.
  EXPECT_EQ(a->transform()->localPosition().y, 0.0f);
  Frame(15);
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenAnimationTest, FadesTheObjectsAlphaComponent) {
  TweenAnimation* a = Load(R"({ "animationType": "Fade", "endAlpha": 0.2, "duration": 0.5,
      "ease": "Linear", "delay": 0.25 })",
                           true);
  // One frame makes the tween and 15 more use up the 0.25 s delay, so the alpha is still
  // untouched. The next 15 frames cover half of the way from 1 to 0.2, which is 0.6.
  Frame(16);
  EXPECT_EQ(a->GetComponent<Glow>()->alpha, 1.0f);
  Frame(15);
  EXPECT_NEAR(a->GetComponent<Glow>()->alpha, 0.6f, 1e-4f);
  Frame(15);
  EXPECT_NEAR(a->GetComponent<Glow>()->alpha, 0.2f, 1e-6f);
}

TEST_F(TweenAnimationTest, FadeWithoutAnAlphaComponentWarns) {
  LogCapture log;
  TweenAnimation* a = Load(R"({ "animationType": "Fade", "endAlpha": 0 })");
  Frame();
  EXPECT_FALSE(a->tween().IsActive());
  EXPECT_TRUE(log.Contains("TweenAnimation on \"Label\": no component with an alpha to fade"));
}

TEST_F(TweenAnimationTest, TweenEndsWithItsComponent) {
  TweenAnimation* a = Load(R"({ "animationType": "Move", "endValue": [5, 0, 0], "loops": -1 })");
  Frame(10);
  // Copies the handle while the component still exists. The component must not be used after its
  // destruction, but the handle can still be asked for its state.
  Tween tw = a->tween();
  ASSERT_TRUE(tw.IsActive());
  GameObject* go = a->gameObject();
  // The destruction is deferred and takes effect during the next Frame. The object itself stays,
  // so its position can show that nothing moves it any more.
  Object::Destroy(a);
  Frame();
  EXPECT_FALSE(tw.IsActive());
  const Vec3 held = go->transform()->position();
  Frame(10);
  EXPECT_EQ(go->transform()->position(), held);
  // The tween loops without end, so it can't have left the system by completing.
  EXPECT_EQ(rt->Service<TweenSystem>().ActiveCount(), 0);
}

}  // namespace
}  // namespace engine::testing
