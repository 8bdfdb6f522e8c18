/*
 * Keeps the two mute switches, the stored settings and the audio manager in step. Enabling the
 * panel copies the store into the switches; a press goes the other way, from switch to store and
 * then to the audio manager. Bind and Unbind pair up the listeners, with bound_ recording which
 * state holds.
 */
#include "ui/panels/setting_panel.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "framework/audio/audio_mgr.h"
#include "game_data/game_data.h"
#include "platform/ads/ad_manager.h"

void SettingPanel::Awake() {
  Bind();
}

void SettingPanel::OnEnable() {
  // Mirror the store; a mirror is not a press, so the handlers stay quiet.
  if (AudioBtn) AudioBtn->SetIsOnWithoutNotify(GameData::SoundOn() == 1);
  // Only a stored 1 turns the switch on; any other value shows as not muted.
  if (MusicBtn) MusicBtn->SetIsOnWithoutNotify(GameData::MusicOn() == 1);
}

void SettingPanel::Start() {
  if (ADManager* ads = ADManager::_instance.get()) {
    ads->showInsert();
  } else {
    engine::Log::Info("SettingPanel: no ADManager, no interstitial");
  }
}

void SettingPanel::OnDestroy() {
  Unbind();
}

void SettingPanel::Bind() {
  // Binding twice would run each handler twice per press and lose the first set of ids, leaving
  // those listeners impossible to remove.
  if (bound_) return;
  bound_ = true;
  // Each control is optional: a missing one is passed over, the rest still work, and a single
  // warning covers every gap.
  if (AudioBtn) {
    audio_listener_ = AudioBtn->onValueChanged.AddListener([this](bool on) { OnAudioChanged(on); });
  }
  if (MusicBtn) {
    music_listener_ = MusicBtn->onValueChanged.AddListener([this](bool on) { OnMusicChanged(on); });
  }
  if (SetBtn) set_listener_ = SetBtn->onClick.AddListener([this] { OnSetBtn(); });
  if (CloseBtn) close_listener_ = CloseBtn->onClick.AddListener([this] { OnCloseBtn(); });
  if (!AudioBtn || !MusicBtn || !SetBtn || !CloseBtn) {
    engine::Log::Warning("SettingPanel: a switch or button is not set");
  }
}

void SettingPanel::Unbind() {
  // The controls may outlive the panel; their handlers point at it.
  if (AudioBtn) AudioBtn->onValueChanged.RemoveListener(audio_listener_);
  if (MusicBtn) MusicBtn->onValueChanged.RemoveListener(music_listener_);
  if (SetBtn) SetBtn->onClick.RemoveListener(set_listener_);
  if (CloseBtn) CloseBtn->onClick.RemoveListener(close_listener_);
  bound_ = false;
}

void SettingPanel::OnAudioChanged(bool isOn) {
  AudioMgr::Instance()->Play("btn");  // before the new state applies
  GameData::SetSoundOn(isOn ? 1 : 0);
  // The call carries no value, so the new setting must be stored before it.
  AudioMgr::Instance()->UpdateState();
}

void SettingPanel::OnMusicChanged(bool isOn) {
  AudioMgr::Instance()->Play("btn");
  GameData::SetMusicOn(isOn ? 1 : 0);
  AudioMgr::Instance()->UpdateState();
}

void SettingPanel::OnSetBtn() {
  ++count;
  // Presses one to four only count; the fifth makes 5, shows Logo and starts again from 0. Closing
  // the panel does not reset the count, so presses add up across showings.
  if (count > 4) {
    if (Logo) Logo->SetActive(true);
    count = 0;
  }
}

void SettingPanel::OnCloseBtn() {
  AudioMgr::Instance()->Play("btn");
  // Hiding deactivates the panel without destroying it, so its listeners and press count remain
  // for the next opening.
  HidePanel(0.1f, {});
}

// --- fields ---

void SettingPanel::Describe(engine::FieldBuilder<SettingPanel>& f) {
  f("SetBtn", &SettingPanel::SetBtn);
  f("CloseBtn", &SettingPanel::CloseBtn);
  f("AudioBtn", &SettingPanel::AudioBtn);
  f("MusicBtn", &SettingPanel::MusicBtn);
  f("Logo", &SettingPanel::Logo);
}
