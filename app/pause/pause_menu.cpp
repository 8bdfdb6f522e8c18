// Sections: state, the panel, actions.
#include "app/pause/pause_menu.h"

#include "app/pause/desktop_settings.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/wants_pointer.h"
#include "framework/audio/audio_mgr.h"
#include "framework/scene/level_mgr.h"
#include "platform/desktop_host/overlay_ui.h"
#include "platform/language/language_manager.h"

namespace {

using overlay_ui::Place;

const engine::Color kPanelColor{0.16f, 0.12f, 0.09f, 0.96f};
const engine::Color kButtonColor{0.85f, 0.54f, 0.17f, 0.9f};

// Uses Instance where DesktopSettings::Apply uses Existing: a click may bring the audio manager
// into being, a per-frame update may not.
void Click() {
  if (AudioMgr* audio = AudioMgr::Instance()) audio->Play("btn");
}

}  // namespace

// --- state ---

PauseMenu::PauseMenu(engine::Runtime& rt) : rt_(rt) {
  // The id is kept so that the destructor can remove the hook, whose closure holds this object.
  hooks_.push_back(rt.AddHook(
      engine::Runtime::Phase::Input, [this] { Watch(); }, 30));
}

PauseMenu::~PauseMenu() {
  for (int id : hooks_)
    rt_.RemoveHook(id);
}

// The cell must be the active scene and the loader entirely at rest. Both opening the menu and
// keeping it open depend on this, so a condition added here also ends a running pause.
bool PauseMenu::CanPause() const {
  const engine::Scene* s = rt_.scenes().GetActiveScene();
  return s != nullptr && s->buildIndex() == kCellBuildIndex && !LevelMgr::IsLoad &&
         !LevelMgr::IsLoading() && !LevelMgr::IsComplete;
}

// Resuming is tried before CanPause, so the menu can be closed whatever the loader is doing. From
// the settings page Escape resumes the game directly instead of going back to the panel.
bool PauseMenu::HandleEscape() {
  if (!enabled_) return false;
  if (paused_) {
    Resume();
    return true;
  }
  if (!CanPause()) return false;
  Pause();
  return true;
}

void PauseMenu::Watch() {
  // Without this the next scene would start with the time scale at 0 and the menu still over it.
  if (paused_ && !CanPause()) Resume();  // the cell went (a reload, a scene change)
}

// --- the panel ---

engine::GameObject* PauseMenu::root() {
  // The menu is made on first use, so asking for the object also builds it, hidden.
  Build();
  return root_.get();
}

engine::GameObject* PauseMenu::settingsPage() {
  Build();
  return settings_.get();
}

// Does nothing once the menu exists, so the methods that need it can call it freely. It ends with
// everything hidden; Pause decides what shows.
void PauseMenu::Build() {
  if (root_) return;
  auto say = [](const char* chinese) { return LanguageManager::Shown(chinese); };
  engine::GameObject* root = engine::GameObject::Create("PauseMenu");
  // The menu belongs to this service and not to the cell, so it has to survive scene changes.
  engine::Object::DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortingOrder = kSortingOrder;
  canvas->uiScaleMode = engine::Canvas::ScaleMode::ScaleWithScreenSize;
  canvas->referenceResolution = {1920, 1080};
  canvas->matchWidthOrHeight = 0.5f;
  engine::RectTransform::Ensure(root);
  root->AddComponent<engine::WantsPointer>();  // the cursor is freed while it shows
  root_ = root;

  engine::GameObject* mask = overlay_ui::Panel("Mask", root->transform(), {0, 0, 0, 0.6f});
  overlay_ui::Fill(mask);  // takes every click meant for the cell behind

  engine::GameObject* panel = overlay_ui::Panel("Panel", root->transform(), kPanelColor);
  Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {640, 640}, {0, 0});
  panel_ = panel;
  engine::GameObject* title = engine::GameObject::Create("Title", panel->transform());
  Place(title, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {600, 120}, {0, -20});
  overlay_ui::Label(title->transform(), say("暂停"), 64);
  struct Entry {
    const char* name;
    const char* chinese;
    void (PauseMenu::*action)();
  };
  // The order is the order on the panel from the top. Each action is a method of this class
  // without arguments.
  const Entry entries[] = {{"Resume", "继续", &PauseMenu::Resume},
                           {"Settings", "设置", &PauseMenu::OpenSettings},
                           {"Home", "回到主页", &PauseMenu::QuitToHome},
                           {"Quit", "退出游戏", &PauseMenu::QuitGame}};
  // The tops are at -170, -282, -394 and -506. The last button, 96 high, ends at 602 in a panel of
  // 640, so a fifth entry would not fit.
  float y = -170;
  for (const Entry& e : entries) {
    engine::Button* b =
        overlay_ui::LabelledButton(e.name, panel->transform(), say(e.chinese), kButtonColor, 44);
    Place(b->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {460, 96}, {0, y});
    // The method pointer is copied because the entries array is gone once Build returns, long
    // before a click.
    b->onClick.AddListener([this, action = e.action] {
      Click();
      (this->*action)();
    });
    y -= 112;
  }

  engine::GameObject* page = overlay_ui::Panel("SettingsPage", root->transform(), kPanelColor);
  Place(page, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1800, 1000}, {0, 0});
  settings_ = page;
  engine::GameObject* heading = engine::GameObject::Create("Title", page->transform());
  Place(heading, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {900, 100}, {0, -10});
  overlay_ui::Label(heading->transform(), say("设置"), 56);
  engine::Button* back =
      overlay_ui::LabelledButton("Back", page->transform(), say("返回"), kButtonColor, 40);
  Place(back->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 90}, {0, 20});
  back->onClick.AddListener([this] {
    Click();
    CloseSettings();
  });
  // The settings rows get the left 55 % of the page and the key column the rest, each shortened to
  // leave room for the title and the Back button.
  engine::GameObject* rows = engine::GameObject::Create("Rows", page->transform());
  Place(rows, {0, 0}, {0.55f, 1}, {0.5f, 0.5f}, {-80, -240}, {10, 10});
  engine::GameObject* keys = engine::GameObject::Create("Keys", page->transform());
  Place(keys, {0.55f, 0}, {1, 1}, {0.5f, 0.5f}, {-60, -240}, {-10, 10});
  rt_.Service<DesktopSettings>().Build(rows->transform(), keys->transform());
  // The page starts hidden inside the root, so that showing the root brings up the main panel
  // alone.
  page->SetActive(false);
  root->SetActive(false);
}

// --- actions ---

void PauseMenu::Pause() {
  // A second Pause would save the time scale 0 as the one to return to, and Resume would leave the
  // game frozen.
  if (paused_) return;
  Build();
  paused_ = true;
  savedTimeScale_ = rt_.clock().timeScale();
  rt_.clock().SetTimeScale(0.0);
  // The menu may have been closed from the settings page, so each pause puts the main panel back.
  panel_->SetActive(true);
  settings_->SetActive(false);
  root_->SetActive(true);
  engine::Log::Info("PauseMenu: paused");
}

void PauseMenu::Resume() {
  if (!paused_) return;
  paused_ = false;
  // Restores the scale found at the pause, which need not be 1.
  rt_.clock().SetTimeScale(savedTimeScale_);
  // The object may be gone by now; time has to run again all the same.
  if (root_) root_->SetActive(false);
  engine::Log::Info("PauseMenu: resumed");
}

void PauseMenu::OpenSettings() {
  // Swaps the two pages under the root without touching the pause itself.
  Build();
  panel_->SetActive(false);
  settings_->SetActive(true);
}

void PauseMenu::CloseSettings() {
  Build();
  settings_->SetActive(false);
  panel_->SetActive(true);
}

void PauseMenu::QuitToHome() {
  // Time must run again before the load starts, and Resume clears the pause so that Watch has
  // nothing left to end.
  Resume();
  LevelMgr::LoadLv(kHomeLevel);
}

void PauseMenu::QuitGame() {
  // Leaves the time scale as it was before the pause, then asks the application to quit.
  Resume();
  engine::Application::Quit();
}
