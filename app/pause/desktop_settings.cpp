/*
 * Keeps the desktop's settings as a list of rows, each with one closure that reads a value and one
 * that steps it, and draws that list and the key bindings in two columns. The rows hold no value
 * themselves: they go to the save, the sound switches or the graphics quality. An arrow's click
 * runs the row's change, then Apply hands volumes and sensitivity to the running scene and Refresh
 * rewrites the labels. Watch, hooked to the input phase, repeats Apply and refreshes after changes
 * made elsewhere. Labels match rows by index, so both lists must keep the same order.
 */
#include "app/pause/desktop_settings.h"

#include <algorithm>

#include "app/pause/key_bindings.h"
#include "engine/audio/audio_source.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/graphics_quality.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/audio/audio_mgr.h"
#include "game/player/h_player.h"
#include "game_data/config.h"
#include "game_data/game_data.h"
#include "platform/desktop_host/overlay_ui.h"
#include "platform/language/language_manager.h"

namespace {

const engine::Color kRowColor{0.3f, 0.24f, 0.18f, 0.95f};
const engine::Color kArrowColor{0.85f, 0.54f, 0.17f, 0.9f};

// The clamp covers the saved number as well as the fallback: a stored 25 for a 0..10 volume reads
// as 10, so callers can compute with the result without checking it.
int Stored(const char* key, int fallback, int lo, int hi) {
  return std::clamp(engine::PlayerPrefs::GetInt(key, fallback), lo, hi);
}

void Store(const char* key, int value) {
  engine::PlayerPrefs::SetInt(key, value);
  engine::PlayerPrefs::Save();
}

std::string OnOff(bool on) {
  return LanguageManager::Shown(on ? "开" : "关");
}

// A saved 0..max number stepped by the arrows.
DesktopSettings::Row Number(const char* name, const char* chinese, const char* key, int fallback,
                            int lo, int hi) {
  // Both closures copy their arguments and read the save again when called, so a step starts from
  // what is stored at that moment. At 10 in a 0..10 row, +1 gives 11 and is clamped back to 10.
  return {name, chinese, [=] { return std::to_string(Stored(key, fallback, lo, hi)); },
          [=](int step) { Store(key, std::clamp(Stored(key, fallback, lo, hi) + step, lo, hi)); }};
}

// One of the game's own sound switches (saved as an "off" flag: 0 plays), then the audio manager
// re-reads both.
DesktopSettings::Row Switch(const char* name, const char* chinese, std::int32_t (*get)(),
                            void (*set)(std::int32_t)) {
  // The step is ignored because there are two states: "<" and ">" both flip the flag.
  return {name, chinese, [get] { return OnOff(get() == 0); },
          [get, set](int) {
            set(get() != 0 ? 0 : 1);
            if (AudioMgr* audio = AudioMgr::Existing()) audio->UpdateState();
          }};
}

}  // namespace

// The order of the rows here is their order on the page. Fallbacks and ranges must equal those in
// MusicVolume, SoundVolume and LookSensitivity, or the page would show one number while Apply used
// another.
DesktopSettings::DesktopSettings(engine::Runtime& rt) : rt_(rt) {
  rows_.push_back(Switch("Music", "音乐", &GameData::MusicOn, &GameData::SetMusicOn));
  rows_.push_back(Switch("Sound", "音效", &GameData::SoundOn, &GameData::SetSoundOn));
  rows_.push_back(Number("MusicVolume", "音乐音量", kMusicVolumeKey, 10, 0, 10));
  rows_.push_back(Number("SoundVolume", "音效音量", kSoundVolumeKey, 10, 0, 10));
  rows_.push_back(Number("Look", "鼠标灵敏度", kLookKey, kDefaultLook, 1, 60));
  rows_.push_back({"InvertY", "反转Y轴", [] { return OnOff(InvertY()); },
                   [](int) { Store(kInvertYKey, InvertY() ? 0 : 1); }});
  rows_.push_back({"Quality", "画质",
                   [] {
                     // Indexed by the quality level, so there must be a name for each level from 0
                     // to 2.
                     static const char* const kNames[] = {"低", "中", "高"};
                     return LanguageManager::Shown(kNames[Quality()]);
                   },
                   [](int step) {
                     engine::QualitySettings::SetLevel(
                         static_cast<engine::GraphicsQuality>(std::clamp(Quality() + step, 0, 2)));
                   }});
  hook_ = rt.AddHook(
      engine::Runtime::Phase::Input, [this] { Watch(); }, 40);
}

// Runs once per input phase, whether or not the page was ever built.
void DesktopSettings::Watch() {
  Apply();
  KeyBindings& keys = rt_.Service<KeyBindings>();
  const bool shown = !keyLabels_.empty() && keyLabels_.front().alive() &&
                     keyLabels_.front()->gameObject()->activeInHierarchy();
  // The first key label stands for the whole page. If listening went on after the page closed,
  // Capture would bind the next key the player meant for the game.
  if (keys.listening() && !shown) keys.StopListening();  // the page closed while it listened
  // What changes without the page (F10, F11, a rebinding) shows on it at once.
  const int outside = Quality() * 2 + engine::PlayerPrefs::GetInt(kFullScreenKey, 0);
  // Quality 0..2 and full screen 0 or 1 pack into distinct numbers, for example high with full
  // screen gives 2 * 2 + 1 = 5. seenOutside_ starts at -1, so the first pass always refreshes;
  // without labels that does nothing.
  if (keys.changes() != seenChanges_ || outside != seenOutside_) {
    seenChanges_ = keys.changes();
    seenOutside_ = outside;
    Refresh();
  }
}

DesktopSettings::~DesktopSettings() {
  // The hook's closure holds this object, so it must go before the object does.
  rt_.RemoveHook(hook_);
}

int DesktopSettings::MusicVolume() {
  return Stored(kMusicVolumeKey, 10, 0, 10);
}
int DesktopSettings::SoundVolume() {
  return Stored(kSoundVolumeKey, 10, 0, 10);
}
float DesktopSettings::LookSensitivity() {
  // The save holds whole hundredths: the default 15 becomes 0.15.
  return static_cast<float>(Stored(kLookKey, kDefaultLook, 1, 60)) / 100.0f;
}
bool DesktopSettings::InvertY() {
  return Stored(kInvertYKey, 0, 0, 1) == 1;
}
int DesktopSettings::Quality() {
  return static_cast<int>(engine::QualitySettings::Level());
}

// Each volume is computed from its Config base, not from the source's present volume, so running
// this every frame doesn't compound. A saved 5 gives half the base, 10 the full base.
void DesktopSettings::Apply() {
  // Only what the scene has: asking for the instance would make one (a player in the menus).
  if (AudioMgr* audio = AudioMgr::Existing()) {
    if (engine::AudioSource* m = audio->musicPlayer.get())
      m->volume = Config::musicVolume * static_cast<float>(MusicVolume()) / 10.0f;
    if (engine::AudioSource* e = audio->audioPlayer.get())
      e->volume = Config::audioVolume * static_cast<float>(SoundVolume()) / 10.0f;
  }
  if (H_Player* p = H_Player::Existing()) {
    if (engine::FirstPersonController* c = p->firstPer.get())
      c->LookSensitivity = LookSensitivity();
  }
}

// A repeated call forgets the old labels first; otherwise the indices in Refresh would still point
// at the earlier page's texts.
void DesktopSettings::Build(engine::Transform* rows, engine::Transform* keys) {
  labels_.clear();
  keyLabels_.clear();
  float y = 0;
  for (const Row& row : rows_) {
    engine::GameObject* line = overlay_ui::Panel(row.name.c_str(), rows, kRowColor);
    overlay_ui::Place(line, {0, 1}, {1, 1}, {0.5f, 1}, {0, 76}, {0, y});
    engine::GameObject* label = engine::GameObject::Create("Label", line->transform());
    overlay_ui::Place(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-260, 0}, {-100, 0});
    labels_.emplace_back(overlay_ui::Label(label->transform(), "", 36));
    float x = -150;
    // The two arrows sit at x -150 and -50, both measured from the row's right edge.
    for (int step : {-1, 1}) {
      engine::Button* b = overlay_ui::LabelledButton(step < 0 ? "Less" : "More", line->transform(),
                                                     step < 0 ? "<" : ">", kArrowColor, 40);
      overlay_ui::Place(b->gameObject(), {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {90, 64}, {x, 0});
      // row.change is copied because the button outlives this loop and AddRow may later move the
      // rows in memory. Apply comes after the change so that it reads the new value.
      b->onClick.AddListener([this, change = row.change, step] {
        if (AudioMgr* audio = AudioMgr::Instance()) audio->Play("btn");
        change(step);
        Apply();
        Refresh();
      });
      x += 100;
    }
    // A row's height of 76 plus a gap of 12.
    y -= 88;
  }
  y = 0;
  for (std::size_t i = 0; i < KeyBindings::kActions; ++i) {
    engine::GameObject* line = overlay_ui::Panel(KeyBindings::Actions()[i].name, keys, kRowColor);
    overlay_ui::Place(line, {0, 1}, {1, 1}, {0.5f, 1}, {0, 52}, {0, y});
    engine::GameObject* label = engine::GameObject::Create("Label", line->transform());
    overlay_ui::Place(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-220, 0}, {-110, 0});
    keyLabels_.emplace_back(overlay_ui::Label(label->transform(), "", 30));
    engine::Button* b = overlay_ui::LabelledButton("Change", line->transform(),
                                                   LanguageManager::Shown("更改"), kArrowColor, 28);
    overlay_ui::Place(b->gameObject(), {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {190, 44}, {-105, 0});
    // The click only starts the listening; the key itself arrives later through
    // KeyBindings::Capture. Refresh shows the prompt at once.
    b->onClick.AddListener([this, i] {
      if (AudioMgr* audio = AudioMgr::Instance()) audio->Play("btn");
      rt_.Service<KeyBindings>().Listen(i);
      Refresh();
    });
    y -= 60;
  }
  Refresh();
}

void DesktopSettings::Refresh() {
  // Bounded by both lists, because a row added after Build has no label yet.
  for (std::size_t i = 0; i < rows_.size() && i < labels_.size(); ++i) {
    if (engine::Text* t = labels_[i].get())
      t->text = LanguageManager::Shown(rows_[i].chinese) + ": " + rows_[i].value();
  }
  const KeyBindings& keys = rt_.Service<KeyBindings>();
  for (std::size_t i = 0; i < KeyBindings::kActions && i < keyLabels_.size(); ++i) {
    engine::Text* t = keyLabels_[i].get();
    if (t == nullptr) continue;
    // An empty optional equals no index, so no row shows the prompt while nothing is being
    // rebound.
    const bool waiting = keys.listening() == i;
    t->text = LanguageManager::Shown(KeyBindings::Actions()[i].chinese) + ": " +
              (waiting ? LanguageManager::Shown("请按一个键…")
                       : KeyBindings::KeyName(KeyBindings::Bound(i)));
  }
}
