// The battery readings through the host bridge (a fake battery service, the desktop host) and
// the frame-rate cap with its diagnostic overlay: release and development builds, desktop and
// Android labels, frame-rate samples over a clock of the test's own.
#include "platform/device/battery_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/android/java_bridge.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/register_types.h"
#include "engine/ui/gui.h"
#include "framework/scene/level_mgr.h"
#include "game_data/game_config.h"
#include "game_data/register_types.h"
#include "platform/desktop_host/desktop_host.h"
#include "platform/device/power.h"
#include "platform/register_types.h"

namespace {

using engine::AndroidJavaObject;
using engine::JavaArg;
using engine::JavaType;
using engine::JavaValue;

// A handle that carries only a class name. BatteryHost later reads that name back to tell an
// Intent from other objects.
struct FakeObject : engine::JavaObjectHandle {
  using JavaObjectHandle::JavaObjectHandle;
};

// An Android activity with a battery service: properties 1 (charge counter), 2 (current) and 4
// (level), and the sticky battery broadcast's voltage in millivolts (none: no broadcast).
class BatteryHost : public engine::JavaHost {
 public:
  // Raw units as the bridge delivers them: a counter of 2000000 is 2000 mAh, a current of 850000
  // is 850 mA, and 3850 millivolts is 3.85 V. With the level at 50 %, the full capacity is 2000 /
  // 50 * 100 = 4000 mAh.
  std::int32_t counter = 2000000, current = 850000, level = 50, millivolts = 3850;
  bool broadcast = true;
  // Goes up at every entry point, object creation included, so a value of 0 proves that the bridge
  // was not used.
  int calls = 0;
  std::vector<std::string> asked;  // "getIntProperty 2", ...

  JavaValue CallStatic(const std::string&, const std::string&, const std::vector<JavaArg>&,
                       JavaType) override {
    ++calls;
    return std::monostate{};
  }
  JavaValue GetStatic(const std::string&, const std::string&, JavaType) override {
    ++calls;
    // Any static field yields this activity, whatever class or field was asked for.
    return AndroidJavaObject(std::make_shared<FakeObject>("Activity"));
  }
  JavaValue Call(const AndroidJavaObject& target, const std::string& method,
                 const std::vector<JavaArg>& args, JavaType) override {
    ++calls;
    if (method == "getSystemService")
      return AndroidJavaObject(std::make_shared<FakeObject>("BatteryManager"));
    if (method == "registerReceiver") {
      // A null object stands for the absent broadcast, leaving no Intent to read a voltage from.
      if (!broadcast) return AndroidJavaObject();
      return AndroidJavaObject(std::make_shared<FakeObject>("Intent"));
    }
    // The name of the extra is not looked at: every integer read from the Intent is the voltage.
    if (method == "getIntExtra" && target.className() == "Intent") return millivolts;
    if (method == "getIntProperty") {
      // Both steps throw on a wrong call: at() when the argument is missing, std::get when it is
      // not a 32-bit integer.
      const std::int32_t id = std::get<std::int32_t>(args.at(0).value());
      asked.push_back(method + " " + std::to_string(id));
      // Only property reads are recorded. A property other than 1, 2 and 4 reads 0.
      return id == 1 ? counter : id == 2 ? current : id == 4 ? level : 0;
    }
    return 0;
  }
  AndroidJavaObject NewObject(const std::string& className, const std::vector<JavaArg>&) override {
    ++calls;
    return AndroidJavaObject(std::make_shared<FakeObject>(className));
  }
};

TEST(PowerTest, ReadingsBelowTenThousandAreMilliamperes) {
  struct Case {
    float reading, mA;
  };
  // The limit lies between 9999, taken as milliamperes already, and 10000, taken as microamperes
  // and divided by 1000 to give 10. A small negative reading keeps its sign.
  for (const Case c : {Case{850, 850}, Case{850000, 850}, Case{-850, -850}, Case{9999, 9999},
                       Case{10000, 10}, Case{0, 0}}) {
    EXPECT_FLOAT_EQ(Power::ToMA(c.reading), c.mA) << c.reading;
  }
}

TEST(PowerTest, CapacityAndVoltageAreReadOnceTheCurrentAtEveryAccess) {
  auto host = std::make_shared<BatteryHost>();
  engine::SetJavaHost(host);
  EXPECT_EQ(Power::capacity(), 4000);  // 2000 mAh left at 50 %
  EXPECT_FLOAT_EQ(Power::voltage(), 3.85f);
  EXPECT_FLOAT_EQ(Power::electricity(), 850.0f);
  // 420 is below the ten-thousand limit and so counts as milliamperes unchanged. The counter drops
  // to 1 as well, which would ruin the capacity if it were read again.
  host->current = 420;
  host->counter = 1;
  EXPECT_FLOAT_EQ(Power::electricity(), 420.0f);
  EXPECT_EQ(Power::capacity(), 4000);
  // Capacity asks for properties 1 and 4 once although it is used twice, while each access to the
  // current asks for property 2. The voltage leaves no entry because it comes from the broadcast.
  EXPECT_EQ(host->asked, (std::vector<std::string>{"getIntProperty 1", "getIntProperty 4",
                                                   "getIntProperty 2", "getIntProperty 2"}));
  // These tests have no fixture to take the global host down, so each one does it itself.
  engine::SetJavaHost(nullptr);
}

TEST(PowerTest, MissingFiguresReadZeroNeverADivisionByZero) {
  struct Case {
    const char* what;
    std::int32_t level;
    bool broadcast;
    std::int32_t capacity;
    float voltage;
  };
  // Each case removes one source and checks that the other figure survives: a level of 0 would be
  // the divisor of the capacity, and without the broadcast only the voltage is lost.
  for (const Case& c : {Case{"no charge level", 0, true, 0, 3.85f},
                        Case{"no battery broadcast", 50, false, 4000, 0.0f}}) {
    auto host = std::make_shared<BatteryHost>();
    host->level = c.level;
    host->broadcast = c.broadcast;
    engine::SetJavaHost(host);  // a new host is read afresh
    EXPECT_EQ(Power::capacity(), c.capacity) << c.what;
    EXPECT_FLOAT_EQ(Power::voltage(), c.voltage) << c.what;
  }
  // The desktop host answers 0 and null objects to everything.
  auto desktop = InstallDesktopHost();
  EXPECT_EQ(Power::capacity(), 0);
  EXPECT_EQ(Power::voltage(), 0.0f);
  EXPECT_EQ(Power::electricity(), 0.0f);
  engine::SetJavaHost(nullptr);
}

TEST(BatteryManagerTextTest, NumbersReadAsTheOverlayShowsThem) {
  EXPECT_EQ(BatteryManager::NumberText(60.0f), "60");
  EXPECT_EQ(BatteryManager::NumberText(3.85f), "3.85");
  // Negative zero compares equal to zero but would print with a minus sign, which must not appear.
  EXPECT_EQ(BatteryManager::NumberText(-0.0f), "0");
  // Hours are capacity divided by current: 4000 / 850 = 4.705..., rounded to 4.71. Unlike
  // NumberText, this keeps two decimals, as -2.50 shows. A negative current gives a negative
  // duration.
  EXPECT_EQ(BatteryManager::DurationText(4000, 850.0f), "4.71");
  EXPECT_EQ(BatteryManager::DurationText(4000, -1600.0f), "-2.50");
  EXPECT_EQ(BatteryManager::DurationText(4000, 0.0f), "Infinity");
  EXPECT_EQ(BatteryManager::DurationText(0, 0.0f), "Infinity");  // never NaN
}

class BatteryManagerTest : public ::testing::Test {
 protected:
  // The members are initialised before this body runs, so the runtime and the fake host already
  // exist here. The load time and the configuration are shared by all tests, so each test starts
  // by setting them again.
  BatteryManagerTest() {
    engine::RegisterEngineTypes();
    RegisterGameDataTypes();
    RegisterPlatformTypes();
    engine::SetJavaHost(host);
    LevelMgr::LoadTime = "加载: 12 ms";
    config()->isRelease = false;
    config()->islockFPS = true;
  }
  ~BatteryManagerTest() override {
    // The runtime goes first, taking its components with it while the host and the load time they
    // use are still in place.
    rt.reset();
    engine::SetJavaHost(nullptr);
    LevelMgr::LoadTime.clear();
  }
  static GameConfig* config() { return GameConfig::Instance(); }

  BatteryManager* Add() {
    bm = engine::GameObject::Create("SDKManager")->AddComponent<BatteryManager>();
    // Replaces the clock before the component has run a frame. The function reads now through the
    // fixture, so the fixture must outlive the component. bm points to the latest component only.
    bm->realtime = [this] { return now; };
    return bm;
  }
  // Frames of `dt` seconds of both game and real time.
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      // The clock moves before the step, so the component sees the time at the end of the frame it
      // is counting.
      now += dt;
      rt->StepFrames(1, dt);
    }
  }
  // Flattens what the overlay drew into one text per item, a gap as its pixel height and a label
  // with its font size, so a single comparison covers content, order and size.
  static std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (const engine::GuiItem& item : engine::Gui::items()) {
      out.push_back(item.kind == engine::GuiItem::Kind::Space
                        ? "<space " + std::to_string(static_cast<int>(item.pixels)) + ">"
                        : item.text + " @" + std::to_string(item.fontSize));
    }
    return out;
  }

  std::shared_ptr<BatteryHost> host = std::make_shared<BatteryHost>();
  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  BatteryManager* bm = nullptr;
  double now = 5.0;
};

TEST_F(BatteryManagerTest, StartSetsTheFrameRateCapInEveryBuild) {
  for (const bool release : {true, false}) {
    for (const bool locked : {true, false}) {
      config()->isRelease = release;
      config()->islockFPS = locked;
      // 30 is neither of the expected results, so a cap left untouched by the component would fail
      // the check.
      engine::Application::SetTargetFrameRate(30);
      Add();
      Frames(1);
      EXPECT_EQ(engine::Application::targetFrameRate(), locked ? 60 : -1)
          << "release " << release << ", locked " << locked;
      // Removes this round's component at once, so that the next round's cap is set by its own
      // component alone.
      engine::Object::DestroyImmediate(bm->gameObject());
    }
  }
}

TEST_F(BatteryManagerTest, AReleaseBuildShowsNothingAndNeverTouchesTheBattery) {
  config()->isRelease = true;
  // On Android the overlay would read the battery, so it is the release flag alone that keeps the
  // call count at 0. The 180 frames are three seconds, well past the first reading of the current.
  rt->app().platform = engine::RuntimePlatform::Android;
  Add();
  Frames(180);
  EXPECT_TRUE(engine::Gui::items().empty());
  EXPECT_EQ(bm->m_FrameUpdate, 0);
  EXPECT_EQ(host->calls, 0);
}

TEST_F(BatteryManagerTest, OnTheDesktopTheLoadTimeAndTheFrameRateShowAtSize25) {
  Add();
  Frames(30);
  // Off Android the list ends after the frame rate, without the five battery lines.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"<space 20>", "加载: 12 ms @25", "FPS: 60Hz @25"}));
  EXPECT_EQ(bm->total, "加载: 12 ms");
  EXPECT_EQ(host->calls, 0);  // no battery off Android
}

TEST_F(BatteryManagerTest, TheFrameRateIsSampledEveryTenthOfASecondOfRealTime) {
  Add();
  Frames(1);  // starts (and counts its own frame into the first sample)
  // The counter returns to 0 when a sample is taken, so this loop runs up to a sample boundary and
  // the counting below starts on a whole interval.
  while (bm->m_FrameUpdate != 0)
    Frames(1);
  int samples = 0;
  for (int i = 0; i < 600; ++i) {
    Frames(1);
    if (bm->m_FrameUpdate != 0) continue;
    ++samples;
    // Rounding in the summed frame times can put the rate just under 60, which truncation then
    // turns into 59.
    EXPECT_GE(bm->m_FPS, 59.0f) << "frame " << i;
    EXPECT_LE(bm->m_FPS, 61.0f) << "frame " << i;
  }
  // A tenth of a second is six frames at 60 a second, or seven when rounding leaves the sixth just
  // short. Over 600 frames that gives between 600 / 7 = 85.7 and 600 / 6 = 100 samples.
  EXPECT_GE(samples, 85);  // one every 6 or 7 frames
  EXPECT_LE(samples, 100);
  // Seven frames in 0.1125 s: 62.2, truncated.
  bm->m_FrameUpdate = 6;
  bm->m_LastUpdateShowTime = now;
  // The step below adds its own sixtieth of a second and raises the count from 6 to 7. Taking that
  // time off here makes the interval exactly 0.1125 s, and 7 / 0.1125 = 62.2.
  now += 0.1125 - 1.0 / 60.0;
  Frames(1);
  EXPECT_EQ(bm->m_FPS, 62.0f);
}

TEST_F(BatteryManagerTest, OnAndroidTheBatteryFiguresShowAtSize40WithTheCurrentOnceASecond) {
  rt->app().platform = engine::RuntimePlatform::Android;
  Add();
  Frames(30);  // half a second: no current read yet
  EXPECT_EQ(bm->e, 0.0f);
  const std::vector<std::string> before = Labels();
  // Stops the test if lines are missing, since the checks below index up to 7.
  ASSERT_EQ(before.size(), 8u);
  // With no current read yet, the power is 3.85 V times 0, and the duration divides by 0 and reads
  // Infinity.
  EXPECT_EQ(before[6], "功率: 0mW @40");
  EXPECT_EQ(before[7], "时长: Infinityh @40");

  Frames(60);  // past one second of game time
  EXPECT_EQ(bm->e, 850.0f);
  // The power is 3.85 V * 850 mA = 3272.5 mW, shown without its fraction. The duration is 4000 /
  // 850 = 4.71 hours.
  EXPECT_EQ(Labels(),
            (std::vector<std::string>{"<space 20>", "加载: 12 ms @40", "FPS: 60Hz @40",
                                      "容量: 4000mA @40", "电压: 3.85V @40", "电流: 850mA @40",
                                      "功率: 3272mW @40", "时长: 4.71h @40"}));
  // Counts property 2 alone, because the capacity's reads of properties 1 and 4 are in the same
  // list.
  const auto currentReads = [this] {
    int n = 0;
    for (const std::string& a : host->asked)
      n += a == "getIntProperty 2" ? 1 : 0;
    return n;
  };
  // 90 frames are 1.5 seconds, which hold one reading. The next 120 bring the total to 3.5 seconds
  // and three readings.
  EXPECT_EQ(currentReads(), 1);
  Frames(120);  // two more seconds: two more readings, not one a frame
  EXPECT_EQ(currentReads(), 3);
}

}  // namespace
