// SdlMixerBackend: real sound through SDL2_mixer, for the windowed game. Each voice gets a mixer
// channel of its own, held until the audio system says the voice is over, so a channel is never
// handed to a new voice while the game still counts the old one as playing. Clips are
// converted once to the device's format and kept while they are loaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_backend.h"

namespace engine {

class SdlMixerBackend final : public AudioBackend {
 public:
  // Opens SDL's audio subsystem and the mixer. None, with `error` saying why, when there is no
  // usable sound device (SDL_AUDIODRIVER names the driver; "dummy" opens a silent one) or when
  // another runtime of this process holds the device already.
  static std::unique_ptr<SdlMixerBackend> Open(std::string& error);
  // Stops every voice and closes the device.
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  std::string_view name() const override { return "SDL2_mixer"; }
  void Start(const VoiceStart& voice) override;
  void Stop(VoiceId id, VoiceEnd why) override;
  void SetVolume(VoiceId id, float volume) override;
  void Pause(VoiceId id) override;
  void Resume(VoiceId id) override;
  void StopAll() override;

  // What the device opened with, for the log and tests.
  const std::string& driver() const;
  int frequency() const;
  int outputChannels() const;
  // Voices that hold a mixer channel now.
  int voiceCount() const;
  // Whether the mixer is producing the voice's sound right now (false once SDL has played a
  // non-looping clip to its end, even if the game's clock hasn't got there yet).
  bool IsSounding(VoiceId id) const;

 private:
  struct Impl;
  explicit SdlMixerBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
