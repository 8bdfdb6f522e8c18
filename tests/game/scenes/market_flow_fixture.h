// The game's own flow (start scene -> home, and on to the cell) under the simulated host's
// market, for tests of what each market shows. Parameterised by the market.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "framework/scene/level_mgr.h"
#include "game/register_types.h"
#include "platform/desktop_host/desktop_ads.h"
#include "platform/desktop_host/desktop_host.h"
#include "platform/language/language_manager.h"
#include "tests/game/scenes/boot_game.h"

namespace market_test {

struct Market {
  gnhw market;
  const char* name;
};

inline const auto kMarkets = ::testing::Values(Market{gnhw::CN, "CN"}, Market{gnhw::EN, "EN"});
inline std::string MarketName(const ::testing::TestParamInfo<Market>& p) {
  return p.param.name;
}

class MarketFlowFixture : public ::testing::TestWithParam<Market> {
 protected:
  // Boots the start scene and steps until the home screen's components have started.
  MarketFlowFixture() {
    engine::PlayerPrefs::Install(nullptr);
    RegisterGameTypes();
    LevelMgr::ResetForTests();
    LanguageManager::changeType = 2;
    host = InstallDesktopHost();
    ads = InstallDesktopAds(host, {.market = GetParam().market});
    game_testing::BootGame(*rt);
    StepUntil(1);
  }
  ~MarketFlowFixture() override {
    rt.reset();
    engine::SetJavaHost(nullptr);
    engine::PlayerPrefs::Install(nullptr);
    LevelMgr::ResetForTests();
    LanguageManager::changeType = 2;
  }

  // Presses start on the home screen and steps until the cell's components have started.
  void EnterCell() {
    engine::EventSystem::current().SimulateClick("Canvas/MainPanel/StartBtn");
    StepUntil(2);
  }
  // Steps until the scene of `index` is active, then once more so its components start.
  void StepUntil(int index) {
    for (int i = 0; i < 600 && ActiveIndex() != index; ++i)
      rt->StepFrames(1, 1.0 / 60.0);
    rt->StepFrames(1, 1.0 / 60.0);
  }
  int ActiveIndex() const {
    const engine::Scene* s = rt->scenes().GetActiveScene();
    return s != nullptr ? s->buildIndex() : -1;
  }
  bool Chinese() const { return GetParam().market == gnhw::CN; }
  // The label at Canvas/<path>, inactive objects included.
  static engine::Text* Label(const std::string& path) {
    engine::Transform* t = engine::GameObject::Find("Canvas")->transform()->Find(path);
    return t != nullptr ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  std::shared_ptr<DesktopHost> host;
  std::shared_ptr<DesktopAds> ads;
};

}  // namespace market_test
