// A runtime with the desktop host installed and every static host call recorded, and a maker for
// the "ADManager" object with the layout its Start looks up. Shared by the ad manager, platform
// root and desktop ads tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/android/java_bridge.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/register_types.h"
#include "engine/ui/rect_transform.h"
#include "platform/ads/ad_manager.h"
#include "platform/desktop_host/desktop_host.h"
#include "platform/register_types.h"

class AdFixture : public ::testing::Test {
 protected:
  AdFixture() {
    engine::RegisterEngineTypes();
    RegisterPlatformTypes();
    host = InstallDesktopHost();
    Record();
  }
  ~AdFixture() override {
    rt.reset();
    engine::SetJavaHost(nullptr);
  }

  // Records every static call as method(args), e.g. showInsertId("home").
  void Record() {
    host->SetStaticCallObserver([this](const std::string&, const std::string& method,
                                       const std::vector<engine::JavaArg>& args) {
      std::string line = method + "(";
      for (std::size_t i = 0; i < args.size(); ++i) {
        line += (i > 0 ? ", " : "") + args[i].ToString();
      }
      calls.push_back(line + ")");
    });
  }
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }

  // An "ADManager" with Canvas_AD/Image and the seven ADTest placeholders ("bannerTest" 150 high),
  // configured before it wakes. Start comes with the next frame.
  ADManager* Make(gnhw market, const std::function<void(ADManager&)>& configure = {}) {
    using engine::GameObject;
    GameObject* go = GameObject::Create("ADManager");
    go->SetActive(false);
    auto* ad = go->AddComponent<ADManager>();
    ad->Locale_area = market;
    if (configure) configure(*ad);
    GameObject* canvas = GameObject::Create("Canvas_AD", go->transform());
    GameObject::Create("Image", canvas->transform())->SetActive(false);
    GameObject* test = GameObject::Create("ADTest", canvas->transform());
    for (const char* name : {"native", "nativeImg", "InsertTest", "bannerTest", "videoTest",
                             "InsertVideo", "gameCenterDialog"}) {
      GameObject* p = GameObject::Create(name, test->transform());
      engine::RectTransform::Ensure(p)->SetSizeDelta({1920, 150});
    }
    go->SetActive(true);
    return ad;
  }

  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }
  void Seconds(double s) { rt->StepSeconds(s, 1.0 / 60.0); }
  void Send(const std::string& message, const std::string& text = "") {
    host->SendToGame("ADManager", message, text);
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  engine::LogCapture log;
  std::shared_ptr<DesktopHost> host;
  std::vector<std::string> calls;
};
