// The ad test scene, loaded as `burrow --scene adtest` loads it, against the desktop host and
// its ads: the menu's hide-and-show at start, every button reaching the host (and being the
// element a finger at its centre would hit), the rewards counted, and the bare scene name on the
// command line.
#include "platform/channel/demo.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/ads/native_selfad.h"
#include "platform/desktop_host/desktop_ads.h"
#include "tests/platform/channel/channel_fixture.h"

namespace {

using engine::GameObject;

class AdTestSceneTest : public ChannelFixture {
 protected:
  AdTestSceneTest() {
    RegisterPlatformTypes();
    ads = InstallDesktopAds(host);
    auto inner = ads;  // the simulation listens, and the test records
    host->SetStaticCallObserver([this, inner](const std::string& cls, const std::string& method,
                                              const std::vector<engine::JavaArg>& args) {
      inner->OnStaticCall(cls, method, args);
      std::string line = method + "(";
      for (std::size_t i = 0; i < args.size(); ++i) {
        line += (i > 0 ? ", " : "") + args[i].ToString();
      }
      calls.push_back(line + ")");
    });
  }

  void Load() {
    rt->scenes().LoadSceneFileNow(std::string(BURROW_CONTENT_DIR) + "/scenes/adtest.scene.json");
  }
  static GameObject* Menu() { return GameObject::Find("Canvas/menu"); }
  static std::string GoodsShown() {
    return GameObject::Find("Canvas/goodnum")->GetComponent<engine::Text>()->text;
  }
  // Calls made since the first `from` were recorded; one equal to `call`, or starting with it
  // when it ends in "(".
  bool CalledSince(std::size_t from, std::string_view call) const {
    for (std::size_t i = from; i < calls.size(); ++i) {
      const std::string& c = calls[i];
      if (call.back() == '(' ? c.starts_with(call) : c == call) return true;
    }
    return false;
  }

  std::shared_ptr<DesktopAds> ads;
};

TEST_F(AdTestSceneTest, TheMenuHidesAtTwoSecondsAndReturnsAtFourWithTheGameOver) {
  engine::PlayerPrefs::SetInt(Demo::kGoodsKey, 4);
  Load();
  EXPECT_EQ(GoodsShown(), "4");  // as soon as the scene wakes
  EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::AutoRotation);
  Frame();  // starts
  EXPECT_EQ(Count("engterGame()"), 1);
  Seconds(2.0 - 2.0 / 60.0);
  EXPECT_NE(Menu(), nullptr);
  Frame(2);
  EXPECT_EQ(Menu(), nullptr);
  EXPECT_EQ(Count("overGame()"), 0);
  Seconds(2.0);
  ASSERT_NE(Menu(), nullptr);
  EXPECT_EQ(Count("overGame()"), 1);
}

TEST_F(AdTestSceneTest, EveryButtonReachesTheDesktopHost) {
  struct Row {
    const char* button;
    const char* call;  // ending in "(": any arguments
  };
  // In the order they are pressed; the interstitials are a second apart (ggtype 3 overseas).
  const Row rows[] = {
      {"showInsert", "showInsert()"},
      {"showInsertid", "showInsertId(\"1\")"},
      {"showInsertSize", "showInsertSzie(50)"},
      {"showInsertVideo", "FullScreenVideo()"},
      {"showVideo", "showVideo()"},
      {"showBanner", "showBanner()"},
      {"hideBanner", "hideBanner()"},
      {"showNative", "showNative(30, 10, 40)"},
      {"hidNative", "hideNative()"},
      {"showNativeImg", "showNativeImage_selfId("},
      {"nativeImageBtnClicked", "nativeImageBtnClicked_self()"},
      {"onEvent", "onEvent(\"enterGame\")"},
      {"adaction", "sendAdAction(\"1\")"},
      {"haoping", "haoping()"},
      {"slts", "slts(16, \"\")"},
      {"more", "more()"},
      {"yszc", "yszc()"},
      {"enterGameCenter", "enterVivoGameCenter()"},
      {"exitgame", "exitGame()"},
  };
  ASSERT_EQ(std::size(rows), Demo::Operations().size());  // a row for every button
  Load();
  Seconds(4.2);  // the menu is back
  engine::EventSystem& events = engine::EventSystem::current();
  for (const Row& r : rows) {
    GameObject* button = Menu()->transform()->Find(r.button)->gameObject();
    const auto corners = button->GetComponent<engine::RectTransform>()->GetWorldCorners();
    const engine::Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    EXPECT_EQ(events.RaycastTop({centre.x, centre.y}), button) << r.button << " is covered";
  }

  for (const Row& r : rows) {
    const std::size_t before = calls.size();
    ASSERT_TRUE(events.SimulateClick(Menu()->transform()->Find(r.button)->gameObject()))
        << r.button;
    Seconds(1.1);
    EXPECT_TRUE(CalledSince(before, r.call)) << r.button << " should call " << r.call;
  }

  // What came back: the video's reward, the native ad, the game center, the exit.
  EXPECT_TRUE(log.Contains("这里写获得奖励的方法"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Demo::kGoodsKey), 1);
  EXPECT_EQ(GoodsShown(), "1");
  const auto* view = GameObject::Find("Canvas/nativeImg")->GetComponent<Native_Selfad>();
  EXPECT_TRUE(view->bg->gameObject()->activeSelf());
  EXPECT_EQ(view->adtext->text, "Install");
  EXPECT_TRUE(log.Contains("获得奖励"));
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(AdTestSceneTest, TheBannerButtonKeepsItsCloseCallback) {
  Load();
  Seconds(4.2);
  ASSERT_TRUE(engine::EventSystem::current().SimulateClick("Canvas/menu/showBanner"));
  Send("onBannerClose");
  Frame(2);
  EXPECT_TRUE(log.Contains("=onclose=="));
}

// The executable resolves a bare scene name in its content folder.
TEST(AdTestSceneCommandLine, ABareSceneNameRunsThatSceneOfTheContentFolder) {
  const std::string command =
      std::string(BURROW_BINARY) + " --headless --scene adtest --frames 3 2>&1";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), out) != nullptr)
    text += buf.data();
  const int status = pclose(out);
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("HostMainActivity.engterGame()"), std::string::npos) << text;
}

}  // namespace
