// SettingPanel: the settings pop-up. Two switches mute the sound effects (AudioBtn, "SoundOn")
// and the music (MusicBtn, "MusicOn"), each saved at once and applied through
// AudioMgr::UpdateState; a close button hides the panel (0.1 s); five presses on the title
// button reveal Logo. The first time it starts in a scene it asks for an interstitial.
//
// The stored value 1 means muted, although the keys read "on". The switches mirror the store
// each time the panel is enabled, without firing their handlers (a mirror is not a press).
#pragma once

#include "engine/core/object.h"
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

class SettingPanel : public BasePanel {
 public:
  static void Describe(engine::FieldBuilder<SettingPanel>& f);  // fields as scene files name them
  engine::Ref<engine::Button> SetBtn;  // title button: five presses show Logo
  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Toggle> AudioBtn;  // on = sound effects muted
  engine::Ref<engine::Toggle> MusicBtn;  // on = music muted
  engine::Ref<engine::GameObject> Logo;  // hidden until the reveal

  // Presses of SetBtn since the last reveal (for tests and scenario scripts).
  int pressCount() const { return count; }

  void OnAudioChanged(bool isOn);
  void OnMusicChanged(bool isOn);
  void OnSetBtn();
  void OnCloseBtn();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Bind();
  void Unbind();
  int count = 0;
  int audio_listener_ = 0, music_listener_ = 0, set_listener_ = 0, close_listener_ = 0;
  bool bound_ = false;
};
