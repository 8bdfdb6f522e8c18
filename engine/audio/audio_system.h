// AudioSystem: the runtime's sound service. It holds the active back end (the null one unless a
// driver installs SDL2_mixer) and the game's view of every voice: which source plays which
// clip, from what game time, looping or not. A voice that doesn't loop ends once its clip's
// length has passed in game time (with the engine's 1e-6 s epsilon), whatever the device is
// doing, so headless runs, tests and the windowed game agree on what is playing.
//
// Once a frame, in the end-of-frame phase, finished voices are reported to the back end and
// volume or mute changes of their sources are passed on.
#pragma once

#include <map>
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/core/runtime.h"

namespace engine {

class AudioClip;
class AudioSource;
class NullAudioBackend;

class AudioSystem : public RuntimeService {
 public:
  static constexpr int kHookOrder = 50;  // in Phase::EndOfFrame

  explicit AudioSystem(Runtime& rt);
  ~AudioSystem() override;

  // The current runtime's service.
  static AudioSystem& Get();

  AudioBackend& backend() { return *backend_; }
  // The recorder when the null back end is active, else none.
  NullAudioBackend* nullBackend() { return null_; }

  // Installs the SDL2_mixer back end. When the device can't be opened, logs one warning line,
  // keeps the null back end and returns false; the game goes on silently. Voices playing at the
  // switch are stopped; install the back end before anything plays.
  bool UseSdlMixer();
  // Back to the null back end (stopping the voices of the one before).
  void UseNullBackend();
  // Stops every voice of every source.
  void StopAll();

  int voiceCount() const { return static_cast<int>(voices_.size()); }

 private:
  friend class AudioSource;

  struct Voice {
    Ref<AudioSource> owner;
    double start = 0.0;         // game time of the (last) resume
    double playedBefore = 0.0;  // seconds played before the last pause
    double length = 0.0;
    bool loop = false;
    bool paused = false;
    bool oneShot = false;
    float volumeScale = 1.0f;
    float sentVolume = 1.0f;  // as the back end has it
  };

  // --- used by AudioSource ---
  VoiceId Start(AudioSource& owner, const AudioClip& clip, bool loop, float volumeScale,
                bool oneShot);
  void Stop(VoiceId id);
  void StopOneShotsOf(const AudioSource& owner);
  void Pause(VoiceId id);
  void Resume(VoiceId id);
  void PauseOneShotsOf(const AudioSource& owner, bool pause);
  // Playing: started, not stopped, not ended; paused voices count as playing here.
  bool Active(VoiceId id) const;
  bool Paused(VoiceId id) const;
  // Seconds into the clip (within the current turn when looping); 0 for no voice.
  double Position(VoiceId id) const;

  double Elapsed(const Voice& v) const;
  bool Ended(const Voice& v) const;
  static float VolumeFor(const Voice& v);
  void EndOfFrame();
  void SwitchTo(std::unique_ptr<AudioBackend> backend, NullAudioBackend* null);

  Runtime& rt_;
  std::unique_ptr<AudioBackend> backend_;
  NullAudioBackend* null_ = nullptr;
  std::map<VoiceId, Voice> voices_;
  VoiceId next_id_ = 1;
  int hook_ = 0;
};

}  // namespace engine
