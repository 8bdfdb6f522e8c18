// AudioBackend: what actually makes (or records) the sound. The audio system keeps the game's
// view of every voice (which source, when it started, when it ends in game time) and tells the
// back end to start, change and stop voices; a back end never decides that a voice has ended.
// Implementations: NullAudioBackend (headless runs, tests: records) and SdlMixerBackend
// (windowed game).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class AudioClip;

// Chosen by the audio system, never reused within a runtime; 0 is no voice.
using VoiceId = std::uint64_t;

// Why a voice stops: asked for (Stop, Play over it, source disabled), or its clip ran out.
enum class VoiceEnd { Stopped, Finished };

struct VoiceStart {
  VoiceId id = 0;
  const AudioClip* clip = nullptr;  // never null; valid for the duration of the call
  std::string source;               // the playing source's object name
  bool loop = false;
  float volume = 1.0f;  // 0..1, already scaled and muted as the source asks
  bool oneShot = false;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual std::string_view name() const = 0;

  // A back end that has no room for another voice stays silent for it; the voice still counts
  // as playing for the game.
  virtual void Start(const VoiceStart& voice) = 0;
  virtual void Stop(VoiceId id, VoiceEnd why) = 0;
  virtual void SetVolume(VoiceId id, float volume) = 0;
  virtual void Pause(VoiceId id) = 0;
  virtual void Resume(VoiceId id) = 0;
  virtual void StopAll() = 0;
};

}  // namespace engine
