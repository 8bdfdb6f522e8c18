// The self-rendered native ad view: the request with its rectangle texts and the button
// background from the streaming-assets folder, answers with pictures from a loopback server,
// the description's rules, failed downloads keeping the picture, two views sharing one answer
// handler, a view gone before its answer, the click, and ads off.
#include "platform/ads/native_selfad.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/net/web_request.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "platform/desktop_host/desktop_ads.h"
#include "support/loopback_server.h"
#include "tests/platform/ads/ad_fixture.h"

namespace {

using engine::GameObject;
using testing_support::LoopbackServer;

std::string StreamingFile(const std::string& name) {
  std::ifstream in(std::string(BURROW_CONTENT_DIR) + "/streaming/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class NativeSelfadTest : public AdFixture {
 protected:
  NativeSelfadTest() {
    // Pictures the server hands out: 16x9 and 8x8.
    server.Route("/ad/img.png", LoopbackServer::Reply::Ok(StreamingFile("native_img.png")));
    server.Route("/ad/icon.png", LoopbackServer::Reply::Ok(StreamingFile("native_icon.png")));
    server.Route("/ad/logo.png", LoopbackServer::Reply::Ok(StreamingFile("native_logo.png")));
    server.Route("/ad/text.png", LoopbackServer::Reply::Ok("not a picture"));
  }

  // A view under a root canvas: bg 400x200 at the centre, the click button 101x51 up left.
  Native_Selfad* View(const std::string& name, const std::string& btnbg = "adbtn_bg") {
    GameObject* canvas = GameObject::Create("Canvas" + name);
    canvas->AddComponent<engine::Canvas>();
    engine::RectTransform::Ensure(canvas);
    GameObject* go = GameObject::Create(name, canvas->transform());
    engine::RectTransform::Ensure(go)->SetSizeDelta({1920, 1080});
    go->SetActive(false);
    auto* v = go->AddComponent<Native_Selfad>();
    auto child = [go](const char* n, engine::Vec2 size, engine::Vec2 pos) {
      GameObject* c = GameObject::Create(n, go->transform());
      engine::RectTransform* r = engine::RectTransform::Ensure(c);
      r->SetSizeDelta(size);
      r->SetAnchoredPosition(pos);
      return c;
    };
    v->bg = child("bg", {400, 200}, {0, 0})->AddComponent<engine::Image>();
    v->logo = child("logo", {40, 20}, {150, 80})->AddComponent<engine::Image>();
    v->adtext = child("adtext", {200, 50}, {0, -80})->AddComponent<engine::Text>();
    GameObject* btn = child("clickBtn", {101, 51}, {-300, 200});
    btn->AddComponent<engine::Image>();
    btn->AddComponent<engine::Button>();
    v->clickBtn = btn;
    v->btnbgname = btnbg;
    v->adIndex = 3;
    go->SetActive(true);
    return v;
  }

  static engine::Sprite* Picture(const engine::Ref<engine::Image>& image) {
    return image->sprite.get();
  }
  static std::string Size(engine::Sprite* s) {
    return s == nullptr ? "none"
                        : std::to_string(static_cast<int>(s->rect.z)) + "x" +
                              std::to_string(static_cast<int>(s->rect.w));
  }
  static bool Shown(const Native_Selfad* v) { return v->bg->gameObject()->activeSelf(); }

  // Steps frames until `done` holds; between frames waits on the transfers' sockets (50 ms at
  // most), so 600 frames also bound the real time.
  bool Pump(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      Frame();
      if (done()) return true;
      rt->Service<engine::WebRequestSystem>().WaitForActivity(50);
    }
    return false;
  }
  void Answer(const std::string& description) {
    Send("onRetrurnBtnStr", description);
    Frame();
  }
  std::string Url(const std::string& path) const { return server.Url("/ad/" + path); }

  LoopbackServer server;
};

TEST_F(NativeSelfadTest, EnablingAsksForAnAdAMomentLaterWithBothRectangles) {
  rt->app().screenWidth = 960;  // the canvas scales by 0.5: world units are screen pixels
  rt->app().screenHeight = 540;
  Make(gnhw::EN);
  Frame();
  calls.clear();
  Native_Selfad* v = View("Ad");
  EXPECT_FLOAT_EQ(v->sw, 1920.0f);
  EXPECT_FLOAT_EQ(v->sh, 1080.0f);
  EXPECT_FALSE(Shown(v));
  EXPECT_TRUE(calls.empty());

  Frame();
  // bg: 200x100 px around the centre (480, 270); the button: 50.5x25.5 px, top-left at
  // (304.75, 382.75) from the bottom, so 157.25 from the top.
  EXPECT_EQ(v->adstr, "380;220;200;100");
  EXPECT_EQ(v->btnstr, "304.75;157.25;50.5;25.5;adbtn_bg");
  EXPECT_EQ(Count(R"(showNativeImage_selfId("0", "380;220;200;100", )"
                  R"("304.75;157.25;50.5;25.5;adbtn_bg", 3))"),
            1);
  EXPECT_TRUE(log.Contains("960,540"));

  // The button's background arrives from the streaming-assets folder on a later frame.
  auto* button = v->clickBtn->GetComponent<engine::Image>();
  Frame();
  EXPECT_EQ(Size(button->sprite.get()), "12x4");
  EXPECT_EQ(button->sprite->pivot, engine::Vec2(0.5f, 0.5f));
}

TEST_F(NativeSelfadTest, AMissingButtonBackgroundLeavesTheButtonAloneAndStillAsks) {
  Make(gnhw::EN);
  Frame();
  Native_Selfad* v = View("Ad", "../ADManager");  // and a name that leads out of the folder
  Frame(3);
  EXPECT_EQ(v->clickBtn->GetComponent<engine::Image>()->sprite.get(), nullptr);
  EXPECT_TRUE(log.Contains("button background"));
  EXPECT_EQ(Count(R"(showNativeImage_selfId("0", "760;440;400;200", )"
                  R"("609.5;314.5;101;51;../ADManager", 3))"),
            1);
}

TEST_F(NativeSelfadTest, DescriptionRules) {
  using M = std::map<std::string, std::string>;
  const struct {
    const char* text;
    M want;
  } cases[] = {
      {"clickBnText,Go;logo,;img,http://x/a.png.short.webp;icon,http://x/i.png",
       {{"clickBnText", "Go"},
        {"logo", ""},
        {"img", "http://x/a.png"},
        {"icon", "http://x/i.png"}}},
      {"clickBnText,Go;", {{"clickBnText", "Go"}}},  // trailing ";": skipped
      {",x;;img,a", {{"img", "a"}}},                 // empty keys: skipped
      {"img,a,b,c;img,second", {{"img", "a"}}},      // first two fields, first key
      {"logo;icon,i.short.webp.png", {{"logo", ""}, {"icon", "i.short.webp.png"}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Native_Selfad::ParseDescription(c.text), c.want) << c.text;
  }
}

TEST_F(NativeSelfadTest, AnAnswerShowsTheAdWithItsTextAndDownloadsTheMainPicture) {
  Make(gnhw::EN);
  Frame();
  Native_Selfad* v = View("Ad");
  Frame(2);
  Answer("clickBnText,Open;logo,;img," + Url("img.png.short.webp") + ";icon," + Url("icon.png"));
  EXPECT_TRUE(Shown(v));
  EXPECT_EQ(v->adtext->text, "Open");
  ASSERT_TRUE(Pump([&] { return Picture(v->bg) != nullptr; }));
  EXPECT_EQ(Size(Picture(v->bg)), "16x9");
  EXPECT_EQ(Picture(v->logo), nullptr);  // empty logo: nothing fetched
  EXPECT_EQ(server.requests(), 1);       // the icon is not used when there is an image
  EXPECT_TRUE(log.Contains("img：" + Url("img.png")));

  // The icon stands in for a missing image; the logo is fetched when given.
  Answer("clickBnText,Play;logo," + Url("logo.png") + ";img,;icon," + Url("icon.png"));
  ASSERT_TRUE(Pump([&] { return Size(Picture(v->bg)) == "8x8" && Picture(v->logo) != nullptr; }));
  EXPECT_EQ(Size(Picture(v->logo)), "4x2");
  EXPECT_EQ(v->adtext->text, "Play");

  // Neither: shown again with the picture it has and the new text, nothing fetched.
  engine::Sprite* before = Picture(v->bg);
  v->onAdClick();
  Answer("clickBnText,Later;logo,;img,;icon,");
  Frame(3);
  EXPECT_TRUE(Shown(v));
  EXPECT_EQ(Picture(v->bg), before);
  EXPECT_EQ(v->adtext->text, "Later");
  EXPECT_EQ(server.requests(), 3);
}

TEST_F(NativeSelfadTest, AFailedDownloadKeepsThePreviousPicture) {
  Make(gnhw::EN);
  Frame();
  Native_Selfad* v = View("Ad");
  Frame(2);
  Answer("clickBnText,Open;img," + Url("img.png"));
  ASSERT_TRUE(Pump([&] { return Picture(v->bg) != nullptr; }));
  engine::Sprite* first = Picture(v->bg);

  const std::string failures[] = {
      Url("missing.png"),         // 404
      Url("text.png"),            // not a picture
      "ftp://127.0.0.1/img.png",  // not a web address
      "file:///etc/hostname",     // a file outside the streaming-assets folder
      "file://" + std::string(BURROW_CONTENT_DIR) + "/streaming/../resources/GameConfig.json",
  };
  for (const std::string& url : failures) {
    log.Clear();
    Answer("clickBnText,Open;img," + url);
    ASSERT_TRUE(Pump([&] { return log.Contains("picture not loaded"); })) << url;
    EXPECT_EQ(Picture(v->bg), first) << url;
    EXPECT_EQ(Size(first), "16x9");
  }
}

TEST_F(NativeSelfadTest, TheLaterOfTwoViewsGetsEveryAnswerAndHidesTheOthersAd) {
  Make(gnhw::EN);
  Frame();
  Native_Selfad* a = View("AdA");
  Native_Selfad* b = View("AdB");
  Frame();
  EXPECT_EQ(Count(R"(showNativeImage_selfId("0", "760;440;400;200", )"
                  R"("609.5;314.5;101;51;adbtn_bg", 3))"),
            2);
  a->bg->gameObject()->SetActive(true);  // a showed an ad earlier
  Answer("clickBnText,ForB;img,");
  EXPECT_EQ(b->adtext->text, "ForB");
  EXPECT_EQ(a->adtext->text, "");
  EXPECT_TRUE(Shown(b));
  EXPECT_FALSE(Shown(a));
  EXPECT_EQ(Native_Selfad::allAd.size(), 2u);

  // Enabled again, a asks again and takes the answers; b's ad goes when one arrives.
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  Frame();
  Answer("clickBnText,ForA;img,");
  EXPECT_EQ(a->adtext->text, "ForA");
  EXPECT_TRUE(Shown(a));
  EXPECT_FALSE(Shown(b));
  EXPECT_EQ(Native_Selfad::allAd.size(), 2u);  // registered once

  // The asking view is gone before its answer: dropped, the other view untouched.
  engine::Object::DestroyImmediate(a->gameObject()->transform()->parent()->gameObject());
  Answer("clickBnText,Late;img,");
  EXPECT_EQ(b->adtext->text, "ForB");
  EXPECT_TRUE(log.Contains("the answer is dropped"));
}

TEST_F(NativeSelfadTest, AClickTellsTheHostAndHidesTheAd) {
  Make(gnhw::EN);
  Frame();
  Native_Selfad* v = View("Ad");
  Frame(2);
  Answer("clickBnText,Open;img,");
  ASSERT_TRUE(Shown(v));
  ASSERT_TRUE(engine::EventSystem::current().SimulateClick(v->clickBtn.get()));
  EXPECT_EQ(Count("nativeImageBtnClicked_self()"), 1);
  EXPECT_FALSE(Shown(v));
}

TEST_F(NativeSelfadTest, TheDesktopAdsAnswerWithPicturesFromTheStreamingFolderOrAServer) {
  const struct {
    std::string base;
    int requests;
  } cases[] = {{"", 0}, {server.Url("/ad/"), 2}};
  for (const char* file : {"native_img.png", "native_logo.png"}) {
    server.Route(std::string("/ad/") + file, LoopbackServer::Reply::Ok(StreamingFile(file)));
  }
  for (const auto& c : cases) {
    InstallDesktopAds(host, {.nativeImageBase = c.base});
    Make(gnhw::EN);
    Frame();
    Native_Selfad* v = View("Ad");
    Seconds(0.3);
    EXPECT_FALSE(Shown(v)) << c.base;  // the simulated SDK takes half a second
    Seconds(0.3);
    EXPECT_TRUE(Shown(v)) << c.base;
    EXPECT_EQ(v->adtext->text, "Install");
    ASSERT_TRUE(Pump([&] { return Picture(v->bg) != nullptr && Picture(v->logo) != nullptr; }))
        << c.base;
    EXPECT_EQ(Size(Picture(v->bg)), "16x9");
    EXPECT_EQ(Size(Picture(v->logo)), "4x2");
    EXPECT_EQ(server.requests(), c.requests);

    rt.reset();  // one runtime at a time
    rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  }
}

TEST_F(NativeSelfadTest, WithAdsOffTheAnswerIsEmptyAndTheAdStaysHidden) {
  Make(gnhw::CN);  // domestic, the host says 0: no ads
  Frame();
  Native_Selfad* v = View("Ad");
  Frame(3);
  EXPECT_EQ(Count(R"(showNativeImage_selfId("0", "760;440;400;200", )"
                  R"("609.5;314.5;101;51;adbtn_bg", 3))"),
            0);
  EXPECT_FALSE(Shown(v));
  EXPECT_EQ(v->adtext->text, "");
}

TEST_F(NativeSelfadTest, WithoutAnAdManagerTheRequestStillComesAndAsksNobody) {
  Native_Selfad* v = View("Ad");
  Frame(3);
  EXPECT_EQ(v->adstr, "760;440;400;200");
  EXPECT_TRUE(log.Contains("no ad manager"));
  EXPECT_FALSE(Shown(v));
}

}  // namespace
