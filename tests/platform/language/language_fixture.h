// A runtime over a throw-away content folder (its sprite folders filled by the test), the
// desktop host, and makers for the ad manager of a market and the language manager. Shared by
// the localisation tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/android/java_bridge.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/register_types.h"
#include "engine/ui/text.h"
#include "platform/ads/ad_manager.h"
#include "platform/desktop_host/desktop_host.h"
#include "platform/language/file_manager.h"
#include "platform/language/language_manager.h"
#include "platform/register_types.h"

class LanguageFixture : public ::testing::Test {
 protected:
  LanguageFixture() {
    engine::RegisterEngineTypes();
    RegisterPlatformTypes();
    host = InstallDesktopHost();
    LanguageManager::changeType = 2;
    FileManager::addht.clear();
    FileManager::filePath.clear();
    std::filesystem::remove_all(content);
    std::filesystem::create_directories(content / "resources");
    rt = std::make_unique<engine::Runtime>(content.string());
  }
  ~LanguageFixture() override {
    rt.reset();
    engine::SetJavaHost(nullptr);
    LanguageManager::changeType = 2;
    FileManager::addht.clear();
    FileManager::filePath.clear();
    std::filesystem::remove_all(content);
  }

  // Puts a copy of a small PNG into content/resources/<folder>/<name>.png.
  void AddSprite(const std::string& folder, const std::string& name) const {
    const std::filesystem::path dir = content / "resources" / folder;
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(
        std::filesystem::path(BURROW_TEST_FIXTURES) / "resources/Images/Dot.png",
        dir / (name + ".png"), std::filesystem::copy_options::overwrite_existing);
  }

  // A woken ad manager of this market (domestic for CN).
  static ADManager* Ads(gnhw market) {
    engine::GameObject* go = engine::GameObject::Create("ADManager");
    go->SetActive(false);
    go->AddComponent<ADManager>()->Locale_area = market;
    go->SetActive(true);
    return go->GetComponent<ADManager>();
  }
  // A woken language manager; `configure` runs before it wakes.
  static LanguageManager* Manager(bool isChinese,
                                  const std::function<void(LanguageManager&)>& configure = {}) {
    engine::GameObject* go = engine::GameObject::Create("LanguageManager");
    go->SetActive(false);
    auto* m = go->AddComponent<LanguageManager>();
    m->isChinese = isChinese;
    if (configure) configure(*m);
    go->SetActive(true);
    return m;
  }
  static engine::Text* Label(const char* name, const char* text,
                             engine::Transform* parent = nullptr) {
    auto* t = engine::GameObject::Create(name, parent)->AddComponent<engine::Text>();
    t->text = text;
    return t;
  }

  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }

  static std::string TestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    return name;
  }

  const std::filesystem::path content =
      std::filesystem::path(::testing::TempDir()) / ("burrow-language-" + TestName());
  std::shared_ptr<DesktopHost> host;
  std::unique_ptr<engine::Runtime> rt;
  engine::LogCapture log;
};
