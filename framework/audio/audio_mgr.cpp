/*
 * Plays effects and music on two channels, creating a channel when the content brings none. Name
 * and index requests are resolved through ClipList and end in the overloads that take a clip,
 * which do the channel work; the loop calls drive the effects channel themselves. The switches
 * aisOn and misOn gate these requests and are read from GameData on awake and again in
 * UpdateState. OnInstanceAwake has to run before Start, whose first track needs the music switch
 * and channel in place.
 */
#include "framework/audio/audio_mgr.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "framework/registries/registry_map.h"
#include "framework/timers/time_manager.h"
#include "game_data/config.h"
#include "game_data/game_data.h"

using engine::AudioClip;
using engine::AudioSource;

// --- lifecycle ---

void AudioMgr::OnInstanceAwake() {
  engine::Object::DontDestroyOnLoad(gameObject());
  aisOn = GameData::SoundOn() == 0;
  misOn = GameData::MusicOn() == 0;
  if (!audioPlayer.alive()) audioPlayer = MakeChannel("audioPlayer", false);
  if (!musicPlayer.alive()) musicPlayer = MakeChannel("musicPlayer", true);
  // Set for channels placed by the content too, so Config overrides a volume stored in the scene.
  audioPlayer->volume = Config::audioVolume;
  musicPlayer->volume = Config::musicVolume;
}

void AudioMgr::Start() {
  playMusic("gamebg");
}

AudioSource* AudioMgr::MakeChannel(const char* name, bool loop) {
  // A child of the service object, which is kept across scene loads, so the channel stays with it.
  engine::GameObject* go = engine::GameObject::Create(name, gameObject()->transform());
  AudioSource* source = go->AddComponent<AudioSource>();
  source->loop = loop;
  return source;
}

// --- playback ---

void AudioMgr::playMusic(const std::string& name) {
  if (!misOn) return;
  if (musicPlayer) musicPlayer->Stop();
  playMusic(GetAudioClip(name));
}

void AudioMgr::playMusic(AudioClip* clip) {
  if (!misOn || !musicPlayer) return;
  // Stopping comes before the null test, so asking for an unknown track ends the current one and
  // leaves silence.
  musicPlayer->Stop();
  if (clip == nullptr) return;
  musicPlayer->clip = clip;
  musicPlayer->Play();
}

void AudioMgr::playMusic(int index) {
  if (!misOn) return;
  playMusic(GetAudioClip(index));
}

void AudioMgr::stopMusic() {
  if (misOn && musicPlayer) musicPlayer->Stop();
}

void AudioMgr::Play(const std::string& name, std::function<void()> cb) {
  if (!aisOn) return;
  Play(GetAudioClip(name), std::move(cb));
}

void AudioMgr::Play(AudioClip* clip, std::function<void()> cb) {
  if (!aisOn) return;
  if (clip != nullptr && audioPlayer) {
    audioPlayer->clip = clip;
    audioPlayer->Play();
  }
  if (!cb) return;
  if (clip == nullptr) {
    cb();  // nothing to wait for
    return;
  }
  // The wait depends on the clip's length alone, not on the channel: if a 2-second clip is
  // replaced after 1 second, its callback is still due at 2 seconds.
  TimeManager::Instance()->DelayCallBack(clip->length(), std::move(cb));
}

void AudioMgr::Play(int index, std::function<void()> cb) {
  if (!aisOn) return;
  Play(GetAudioClip(index), std::move(cb));
}

void AudioMgr::PlayLoop(const std::string& name) {
  if (!aisOn || !audioPlayer) return;
  AudioClip* clip = GetAudioClip(name);
  if (clip == nullptr) return;
  audioPlayer->clip = clip;
  audioPlayer->loop = true;
  audioPlayer->Play();
}

void AudioMgr::PlayStopLoop(const std::string& name) {
  if (!aisOn || !audioPlayer) return;
  AudioClip* clip = GetAudioClip(name);
  if (clip == nullptr || audioPlayer->clip.get() != clip) return;
  // Play leaves the loop flag as it finds it, so without this reset the next one-shot effect would
  // repeat.
  audioPlayer->loop = false;
  // UpdateState replays whatever clip the channel holds; clearing it keeps an ended loop from
  // coming back.
  audioPlayer->clip = nullptr;
  audioPlayer->Stop();
}

void AudioMgr::UpdateState() {
  aisOn = GameData::SoundOn() == 0;
  misOn = GameData::MusicOn() == 0;
  if (audioPlayer) aisOn ? audioPlayer->Play() : audioPlayer->Stop();
  if (musicPlayer) misOn ? musicPlayer->Play() : musicPlayer->Stop();
}

// --- lookup ---

AudioClip* AudioMgr::GetAudioClip(const std::string& name) {
  // A linear scan at every request, as the list is short and changes with the content.
  for (const engine::Ref<AudioClip>& clip : ClipList) {
    // Liveness is tested first because name() is called through the reference.
    if (clip.alive() && clip->name() == name) return clip.get();
  }
  return nullptr;
}

AudioClip* AudioMgr::GetAudioClip(int index) {
  // With three clips, 0 to 2 are valid, while -1 and 3 give null.
  if (index < 0 || static_cast<std::size_t>(index) >= ClipList.size()) return nullptr;
  return ClipList[static_cast<std::size_t>(index)].get();
}

// --- registries ---

void AudioMgr::loadAudioClip(const std::string& name, const std::string& path,
                             const std::function<void()>& cb) {
  engine::Resources& resources = engine::Runtime::Current().resources();
  std::vector<AudioClip*> clips;
  // The .wav files are stored before the .ogg files, and set refuses a key already present, so
  // when both kinds yield the same clip name the .wav one is kept.
  for (const char* suffix : {".wav", ".ogg"}) {
    for (const std::string& file : resources.List(path, suffix)) {
      if (AudioClip* clip = engine::Resources::Load<AudioClip>(file)) clips.push_back(clip);
    }
  }
  // Matches the literal selectors "Bgm" and "Audio", not the constants of those names, whose
  // values "bgm" and "audios" are folders; passing a constant as the selector stores nothing.
  ClipMap* target = name == "Bgm" ? &bgmMap : name == "Audio" ? &audioMap : nullptr;
  if (target != nullptr) {
    for (AudioClip* clip : clips)
      set(clip->name(), clip, *target);
  }
  if (cb) cb();
}

void AudioMgr::set(const std::string& key, AudioClip* value, ClipMap& targetMap) {
  registry_detail::Store(targetMap, key, value);
}

AudioClip* AudioMgr::get(const std::string& key, ClipMap& targetMap) {
  return registry_detail::Fetch(targetMap, key);
}

void AudioMgr::releaseAsset(const std::string& key, ClipMap& targetMap) {
  auto it = targetMap.find(key);
  if (it == targetMap.end()) return;
  targetMap.erase(it);
  // The resource cache unloads only as a whole (Resources::UnloadUnusedAssets), so dropping our
  // entry is all that can be released of one clip; it goes with the next full unload.
  engine::Log::Info("release asset with " + key);
}

void AudioMgr::releaseAllAsset() {
  bgmMap.clear();
  audioMap.clear();
}

// --- fields ---

void AudioMgr::Describe(engine::FieldBuilder<AudioMgr>& f) {
  f("audioPlayer", &AudioMgr::audioPlayer);
  f("musicPlayer", &AudioMgr::musicPlayer);
  f("ClipList", &AudioMgr::ClipList);
  f("aisOn", &AudioMgr::aisOn);
  f("misOn", &AudioMgr::misOn);
}
