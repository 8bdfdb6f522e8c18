// The desktop's settings, on the pause menu's settings page: the game's two sound switches (the
// same saved switches as its settings panel), music and effect volume, mouse sensitivity, invert
// Y, the graphics quality, full screen (the window's row) and, in a second column, the key of
// every action (KeyBindings). Each is kept in the save (PlayerPrefs) and applies at once; volumes
// and the sensitivity are re-applied every frame, so a new scene's sources and player follow.
//
//   DesktopSettings& s = rt.Service<DesktopSettings>();
//   s.AddRow({...});                    // the window adds full screen
//   s.Build(rowsColumn, keysColumn);    // the pause menu's settings page
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

class DesktopSettings final : public engine::RuntimeService {
 public:
  static constexpr const char* kMusicVolumeKey = "DesktopMusicVolume";  // 0..10
  static constexpr const char* kSoundVolumeKey = "DesktopSoundVolume";  // 0..10
  static constexpr const char* kLookKey = "DesktopLookSensitivity";     // hundredths of a degree
  static constexpr const char* kInvertYKey = "DesktopInvertY";          // 0 | 1
  static constexpr const char* kFullScreenKey = "DesktopFullScreen";    // 0 | 1
  // The renderer's graphics quality (QualitySettings: 0 low, 1 medium, 2 high, the default).
  static constexpr const char* kQualityKey = "GraphicsQuality";
  static constexpr int kDefaultLook = 15;  // 0.15 degrees per pixel

  struct Row {
    std::string name;                      // object name of the row
    std::string chinese;                   // its label, a key of the language table
    std::function<std::string()> value;    // what it reads now
    std::function<void(int step)> change;  // -1 or +1 (a switch flips either way)
  };

  explicit DesktopSettings(engine::Runtime& rt);
  ~DesktopSettings() override;
  DesktopSettings(const DesktopSettings&) = delete;
  DesktopSettings& operator=(const DesktopSettings&) = delete;

  void AddRow(Row row) { rows_.push_back(std::move(row)); }
  // Lays the rows out in `rows` (one line each: the label and value, "<" and ">") and the key
  // bindings in `keys` (the action and its key, "Change": the next key pressed is its key).
  void Build(engine::Transform* rows, engine::Transform* keys);

  static int MusicVolume();
  static int SoundVolume();
  static float LookSensitivity();
  static bool InvertY();
  static int Quality();
  // Applies the volumes and the sensitivity to what runs now.
  static void Apply();

 private:
  void Watch();
  void Refresh();

  engine::Runtime& rt_;
  int hook_ = 0;
  std::vector<Row> rows_;
  std::vector<engine::Ref<engine::Text>> labels_, keyLabels_;
  int seenChanges_ = 0;
  int seenOutside_ = -1;
};
