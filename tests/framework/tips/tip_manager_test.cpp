// Floating tips with the shipped "Tips" template: the gate, the 1.5 s life and its callback,
// pooled copies reset on reuse, a missing template, a dropped gate wait; toasts on and off
// Android through a recording Java host.
#include "framework/tips/tip_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/android/java_bridge.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/register_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/pool_manager.h"
#include "framework/register_types.h"
#include "framework/registries/prefab_manager.h"
#include "framework/timers/time_manager.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Fixture that gives each test a runtime of its own and fresh tip templates. The pool and the
// prefab map are static and outlive a runtime, so both are emptied before and after a test.
class TipManagerTest : public ::testing::Test {
 protected:
  TipManagerTest() {
    // The runtime already exists here, because default member initialisers run before the
    // constructor body. Types are registered before the templates are loaded, and the manager is
    // fetched last, once "Tips" can be found.
    engine::RegisterEngineTypes();
    RegisterFrameworkTypes();
    PoolManager::ClearAllForTests();
    PrefabManager::uiMap.clear();
    PrefabManager::loadPrefab(PrefabManager::Ui, PrefabManager::Ui);
    tips = TipManager::Instance();
  }
  ~TipManagerTest() override {
    // The static pool and map are emptied while the runtime is still alive; rt is reset last.
    PoolManager::ClearAllForTests();
    PrefabManager::uiMap.clear();
    rt.reset();
  }

  // Steps are fixed at 1/60 s, so 60 frames make the 1 s gate and 90 frames the 1.5 s life of a
  // tip.
  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }
  // Tip objects under the manager that are showing.
  std::vector<GameObject*> Shown() const {
    std::vector<GameObject*> out;
    for (int i = 0; i < tips->transform()->childCount(); ++i) {
      GameObject* go = tips->transform()->GetChild(i)->gameObject();
      // Inactive children are skipped, so a tip that has ended does not count even if it still
      // hangs under the manager. The result keeps child order.
      if (go->activeSelf()) out.push_back(go);
    }
    return out;
  }
  static std::string TextOf(GameObject* tip) {
    // There is no null check: the tip must have a Text somewhere below it, which
    // ShippedTemplateHasPlateAndWhiteText checks for the template.
    return tip->GetComponentInChildren<engine::Text>(true)->text;
  }
  static float LocalY(GameObject* tip) { return tip->transform()->localPosition().y; }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  TipManager* tips = nullptr;
};

TEST_F(TipManagerTest, ShippedTemplateHasPlateAndWhiteText) {
  GameObject* tpl = PrefabManager::get("Tips", PrefabManager::uiMap);
  ASSERT_NE(tpl, nullptr);
  ASSERT_NE(tpl->GetComponent<engine::Image>(), nullptr);
  auto* text = tpl->GetComponentInChildren<engine::Text>(true);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->color, engine::Color::White());
}

TEST_F(TipManagerTest, SecondTipInTheSameFrameIsDropped) {
  int first = 0, second = 0;
  tips->ShowTips("当前背包已满!", 1, [&] { ++first; });
  // No frame has passed since the first call, so the gate it closed is still shut.
  tips->ShowTips("当前能量不足!", 1, [&] { ++second; });
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(TextOf(Shown()[0]), "当前背包已满!");
  // 120 frames are 2 s, longer than a tip's life, so a second tip that had merely been queued or
  // shown late would be noticed through its text or callback.
  Frame(120);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(TipManagerTest, RisesFadesAndCallsBackOnceBeforeGoingBackToThePool) {
  int calls = 0;
  bool activeInCallback = false;
  tips->ShowTips("当前没有沙土!", 1, [&] {
    ++calls;
    // Sampled inside the callback, because the order matters: the tip must still be active when
    // the callback runs and is hidden and pooled after it.
    activeInCallback = !Shown().empty();
  });
  GameObject* tip = Shown().at(0);
  EXPECT_EQ(tip->name(), "Tips");
  EXPECT_FLOAT_EQ(LocalY(tip), 130.0f);
  Frame(30);  // half way; in-out quadratic is at its middle too
  // The rise covers 120 units, from 130 to 250, in 60 frames, so its middle is 130 + 60 = 190.
  EXPECT_NEAR(LocalY(tip), 190.0f, 0.01f);
  Frame(30);
  EXPECT_FLOAT_EQ(LocalY(tip), 250.0f);
  EXPECT_FLOAT_EQ(tip->GetComponent<engine::Image>()->color.a, 1.0f);  // fades start now
  Frame(15);
  // Frame 75 is 15 frames into the 30-frame fade. The strict bounds on either side hold whatever
  // easing the fade uses.
  const float textAlpha = tip->GetComponentInChildren<engine::Text>(true)->color.a;
  EXPECT_GT(textAlpha, 0.0f);
  EXPECT_LT(textAlpha, 1.0f);
  Frame(14);  // 89 frames: still fading
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(tip->activeSelf());
  Frame();  // 1.5 s
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(activeInCallback);
  // The pointer may still be read after the tip has ended, because the object went to the pool and
  // was not destroyed.
  EXPECT_FALSE(tip->activeSelf());
  EXPECT_EQ(PoolManager::Count("Tips"), 1);
  Frame(60);
  EXPECT_EQ(calls, 1);
}

// The desktop game's readable hold: the tip waits at the top before its 0.5 s fade.
TEST_F(TipManagerTest, ADesktopHoldKeepsTheTipReadableBeforeItFades) {
  // With the hold, a tip's life is 60 frames of rise, 90 of hold and 30 of fade, 180 in all. The
  // steps below add up to the same: 60 + 89 + 31.
  TipManager::readableHoldSeconds = TipManager::kDesktopHoldSeconds;
  int calls = 0;
  tips->ShowTips("当前没有沙土!", 1, [&] { ++calls; });
  GameObject* tip = Shown().at(0);
  Frame(60 + 89);  // risen, then held 1.5 s less a frame
  EXPECT_FLOAT_EQ(LocalY(tip), 250.0f);
  EXPECT_FLOAT_EQ(tip->GetComponentInChildren<engine::Text>(true)->color.a, 1.0f);
  Frame(31);  // 3 s in all: faded
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(tip->activeSelf());
  // The hold is static, so left as it is it would carry over into later tests and stretch the 1.5
  // s life they count on.
  TipManager::readableHoldSeconds = 0.0f;
}

TEST_F(TipManagerTest, GateReopensAfterTheIntervalWhileTheFirstStillFades) {
  tips->ShowTips("一", 1, {});
  Frame(59);
  // Frame 59 is one short of the interval, so this call must leave no trace.
  tips->ShowTips("dropped", 1, {});
  EXPECT_EQ(Shown().size(), 1u);
  Frame();  // 1 s has passed
  EXPECT_TRUE(tips->canShow());
  tips->ShowTips("二", 1, {});
  std::vector<GameObject*> shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  // The first tip is still fading and has not reached the pool, so the second needs an object of
  // its own.
  EXPECT_NE(shown[0], shown[1]);
  // The first tip ends here with an empty callback, so the end of a tip has to cope with having
  // nothing to call.
  Frame(30);  // the first is gone at 1.5 s, the second still rises
  shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(TextOf(shown[0]), "二");
}

TEST_F(TipManagerTest, ReusedTipStartsOpaqueUnscaledAtItsStart) {
  tips->ShowTips("a", 1, {});
  GameObject* tip = Shown().at(0);
  Frame(90);
  ASSERT_FALSE(tip->activeSelf());
  // Spoils scale, rotation and position while the tip lies in the pool; the fade has already
  // lowered its alpha. Whatever ShowTips fails to reset shows up below.
  tip->transform()->SetLocalScale({2, 3, 4});
  tip->transform()->SetLocalEulerAngles({10, 20, 30});
  tip->transform()->SetLocalPosition({5, 6, 7});

  tips->ShowTips("b", 1, {});
  ASSERT_EQ(Shown().size(), 1u);
  // The same pointer proves reuse. A newly made copy would pass the reset checks without any reset
  // having happened.
  EXPECT_EQ(Shown()[0], tip);
  EXPECT_EQ(TextOf(tip), "b");
  EXPECT_FLOAT_EQ(tip->GetComponent<engine::Image>()->color.a, 1.0f);
  EXPECT_FLOAT_EQ(tip->GetComponentInChildren<engine::Text>(true)->color.a, 1.0f);
  EXPECT_TRUE(engine::ApproxEqual(tip->transform()->localScale(), Vec3(1, 1, 1)));
  EXPECT_TRUE(engine::SameRotation(tip->transform()->localRotation(), engine::kIdentityRotation));
  EXPECT_TRUE(engine::ApproxEqual(tip->transform()->localPosition(), Vec3(0, 130, 0)));
}

TEST_F(TipManagerTest, NoTemplateShowsNothingAndLeavesTheGateOpen) {
  PrefabManager::uiMap.clear();
  engine::LogCapture log;
  int calls = 0;
  tips->ShowTips("x", 1, [&] { ++calls; });
  EXPECT_EQ(log.Count("取出失败,资源不存在!"), 1);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(tips->canShow());
  PrefabManager::loadPrefab("Ui", "Ui");
  // Still the same frame as the failed call, so this tip can show only if that call did not close
  // the gate.
  tips->ShowTips("y", 1, [&] { ++calls; });
  EXPECT_EQ(Shown().size(), 1u);
  Frame(90);
  // One call, from "y": the tip that could not be made never runs its callback.
  EXPECT_EQ(calls, 1);
}

TEST_F(TipManagerTest, GateWaitDroppedWithTheTimeManagerDoesNotShutTipsForGood) {
  tips->ShowTips("a", 1, {});
  Frame(10);
  // Destroying the time manager at frame 10 drops the wait that would have reopened the gate at
  // frame 60.
  engine::Object::Destroy(TimeManager::Instance()->gameObject());
  Frame(100);
  EXPECT_FALSE(tips->canShow());  // nobody reopened it
  // canShow() is still false, yet the tip must appear, so ShowTips cannot go by that flag alone
  // and has to notice that the wait is gone.
  tips->ShowTips("b", 1, {});
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(TextOf(Shown()[0]), "b");
}

TEST_F(TipManagerTest, LivesAcrossScenesInACanvasOfItsOwn) {
  EXPECT_EQ(tips->gameObject()->scene(), rt->scenes().persistentScene());
  EXPECT_NE(tips->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_EQ(TipManager::Instance(), tips);
}

// Records every bridge call as one line.
class RecordingHost : public engine::JavaHost {
 public:
  // Kept in call order. OnAndroidMakesALongToastThroughTheBridge compares the whole list, so a
  // change to the order or the wording of a line breaks it.
  std::vector<std::string> calls;

  engine::JavaValue CallStatic(const std::string& cls, const std::string& method,
                               const std::vector<engine::JavaArg>& args,
                               engine::JavaType type) override {
    calls.push_back("static " + cls + "." + method + Args(args));
    // The handle is named "Toast", so a later call on the returned object is recorded as "call
    // Toast.show()".
    if (type == engine::JavaType::Object)
      return engine::AndroidJavaObject(std::make_shared<engine::JavaObjectHandle>("Toast"));
    return {};
  }
  engine::JavaValue GetStatic(const std::string& cls, const std::string& field,
                              engine::JavaType type) override {
    calls.push_back("field " + cls + "." + field);
    // This 1 comes back as the last argument of makeText in the expected list, which proves that
    // the field's value was passed on.
    if (type == engine::JavaType::Int) return std::int32_t{1};
    return engine::AndroidJavaObject(std::make_shared<engine::JavaObjectHandle>("Activity"));
  }
  engine::JavaValue Call(const engine::AndroidJavaObject& target, const std::string& method,
                         const std::vector<engine::JavaArg>& args, engine::JavaType) override {
    // Recorded before the runnable runs, so runOnUiThread stands ahead of the calls made inside
    // it.
    calls.push_back("call " + target.className() + "." + method + Args(args));
    for (const engine::JavaArg& a : args) {  // the interface thread's runnable, run at once
      // get_if gives null for an argument of another kind, so plain values are passed over.
      if (const auto* run = std::get_if<engine::AndroidJavaRunnable>(&a.value())) (*run)();
    }
    return {};
  }
  engine::AndroidJavaObject NewObject(const std::string& cls,
                                      const std::vector<engine::JavaArg>&) override {
    calls.push_back("new " + cls);
    return {};
  }

 private:
  // Joins the arguments with ", " and gives "()" for an empty list, as in "call Toast.show()".
  static std::string Args(const std::vector<engine::JavaArg>& args) {
    std::string s = "(";
    for (std::size_t i = 0; i < args.size(); ++i)
      s += (i ? ", " : "") + args[i].ToString();
    return s + ")";
  }
};

class ToastTest : public TipManagerTest {
 protected:
  // The host member is initialised before this body runs. The test keeps its own share of it so
  // that it can read the calls afterwards.
  ToastTest() { engine::SetJavaHost(host); }
  // Runs before the base destructor, so the bridge has let go of the host by the time the runtime
  // is torn down.
  ~ToastTest() override { engine::SetJavaHost(nullptr); }
  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
};

TEST_F(ToastTest, OffAndroidOnlyLogs) {
  engine::LogCapture log;
  tips->MakeToast("存档完成");
  EXPECT_EQ(log.Count("存档完成"), 1);
  // The host is installed here too, so an empty list means that the bridge was not used, not that
  // nobody was listening.
  EXPECT_TRUE(host->calls.empty());
}

TEST_F(ToastTest, OnAndroidMakesALongToastThroughTheBridge) {
  // Set after the fixture has created the manager, so MakeToast has to look at the platform when
  // it is called.
  rt->app().platform = engine::RuntimePlatform::Android;
  engine::LogCapture log;
  tips->MakeToast("存档完成");
  EXPECT_EQ(log.Count("存档完成"), 1);
  const std::vector<std::string> expected{
      "field com.burrow.HostPlayerClass.currentActivity",
      "call Activity.runOnUiThread(<runnable>)",
      "field android.widget.Toast.LENGTH_LONG",
      "static android.widget.Toast.makeText(<Activity>, \"存档完成\", 1)",
      "call Toast.show()",
  };
  EXPECT_EQ(host->calls, expected);
}

}  // namespace
