// AudioMgr: the game's one sound service. One channel for effects (audioPlayer) and one for
// music (musicPlayer), each with its own persisted switch; every sound is asked for by the name
// of a clip in ClipList ("btn", "挖土" ...). The service object survives scene changes, so music
// keeps playing into the next scene until another track starts. It also keeps two name-keyed
// clip registries (bgmMap, audioMap) that can be filled from a resource folder; playback never
// reads them.
//
// Sections: channels and clips, playback, lookup, registries.
//
// Rules the game relies on:
//   - Switches: GameData::SoundOn / MusicOn are mute flags; a stored 0 means the channel is on.
//     A switched-off channel ignores every request; nothing is queued for later.
//   - A name that matches no clip plays nothing and logs nothing. Play with a completion
//     callback and such a name runs the callback at once (there is no length to wait for);
//     with effects off the callback never runs.
//   - The callback of a clip that was found runs through TimeManager::DelayCallBack after the
//     clip's length; it is dropped if the TimeManager's scene goes away first.
//   - GetAudioClip(index) outside ClipList answers none (playing it then plays nothing).
//   - The content places the service with both channels (Services/AudioMgr template); one made
//     on demand by Instance() makes the missing channels itself, so a call never meets none.
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "framework/core/mono_sigleton.h"

class AudioMgr : public MonoSigleton<AudioMgr> {
 public:
  static void Describe(engine::FieldBuilder<AudioMgr>& f);  // fields as scene files name them
  static constexpr const char* kTypeName = "AudioMgr";
  using ClipMap = std::map<std::string, engine::Ref<engine::AudioClip>>;

  // --- channels and clips (scene content) ---
  engine::Ref<engine::AudioSource> audioPlayer;  // effects, one clip at a time
  engine::Ref<engine::AudioSource> musicPlayer;  // music; its loop flag is content
  std::vector<engine::Ref<engine::AudioClip>> ClipList;
  bool aisOn = true;  // effects on
  bool misOn = true;  // music on

  // --- playback ---
  // Music on only: stops the music channel, then plays the clip when one is found.
  void playMusic(const std::string& name);
  void playMusic(engine::AudioClip* clip);
  void playMusic(int index);
  // Music on only.
  void stopMusic();
  // Effects on only: plays the clip on the effects channel (its loop flag untouched), then
  // schedules `cb` after the clip's length (at once when no clip was found).
  void Play(const std::string& name, std::function<void()> cb = {});
  void Play(engine::AudioClip* clip, std::function<void()> cb = {});
  void Play(int index, std::function<void()> cb = {});
  // Effects on only: sets the clip on the effects channel with looping on and plays it.
  void PlayLoop(const std::string& name);
  // Effects on only: when the clip is the one on the effects channel, looping off, the channel's
  // clip cleared and stopped. Otherwise nothing.
  void PlayStopLoop(const std::string& name);
  // Re-reads both switches; a channel that is on replays its current clip from the start, one
  // that is off stops.
  void UpdateState();

  // --- lookup ---
  // First clip in ClipList of that name (exact); none if none.
  engine::AudioClip* GetAudioClip(const std::string& name);
  engine::AudioClip* GetAudioClip(int index);

  // --- registries ---
  static inline const std::string Bgm = "bgm";       // resource folder of the music clips
  static inline const std::string Audio = "audios";  // resource folder of the effect clips
  static inline ClipMap bgmMap;
  static inline ClipMap audioMap;

  // Loads every clip (.wav, .ogg) directly in resource folder `path`; stores each under its
  // clip name into bgmMap when `name` is "Bgm", into audioMap when it is "Audio", nowhere for
  // any other selector; then runs `cb` when given.
  static void loadAudioClip(const std::string& name, const std::string& path,
                            const std::function<void()>& cb = {});
  // Refuses a key that is present, with the warning "存入失败,资源已存在!".
  static void set(const std::string& key, engine::AudioClip* value, ClipMap& targetMap);
  // The entry, or none with the warning "取出失败,资源不存在!".
  static engine::AudioClip* get(const std::string& key, ClipMap& targetMap);
  // Drops the entry and logs "release asset with <key>"; a missing key does nothing.
  static void releaseAsset(const std::string& key, ClipMap& targetMap);
  // Empties both registries.
  static void releaseAllAsset();

 protected:
  void OnInstanceAwake() override;
  void Start() override;

 private:
  engine::AudioSource* MakeChannel(const char* name, bool loop);
};
