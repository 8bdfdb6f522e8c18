// AudioClip: a decoded sound, 16-bit samples interleaved by channel, loaded from a WAV or an
// OGG Vorbis file under content/resources/ ("Audio/btn" is Audio/btn.wav or Audio/btn.ogg) and
// named after its file, so the game finds its sounds by clip name. Decoding needs no sound
// device: headless runs and tests read clip lengths the same way the windowed game does.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  AudioClip() = default;

  // A clip made in code (a generated tone). `data` holds frames x channels samples, interleaved;
  // none (with `error` set) for no channels, a rate that is not positive or a ragged buffer.
  static std::unique_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                           std::vector<std::int16_t> data, std::string& error);

  // Decodes WAV (any encoding SDL reads: PCM, float, ADPCM ...) or OGG Vorbis bytes, told apart
  // by their contents, not the file suffix. None (with `error` saying why) when the bytes are
  // neither or are damaged.
  static std::unique_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes, std::string& error);
  // Decodes a file; the clip is named after the file without its folder and suffix.
  static std::unique_ptr<AudioClip> LoadFile(const std::string& file, std::string& error);

  // Seconds of sound: frames / frequency.
  float length() const;
  double lengthAsDouble() const;
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Frames (samples per channel), as sound tools count them.
  int samples() const { return static_cast<int>(frames_); }
  // Every sample, interleaved: frame 0 channel 0, frame 0 channel 1, ...
  const std::vector<std::int16_t>& data() const { return data_; }

 private:
  int channels_ = 0;
  int frequency_ = 0;
  std::size_t frames_ = 0;
  std::vector<std::int16_t> data_;
};

// Makes ".wav" and ".ogg" files load as AudioClip. A file that can't be decoded is refused with a
// ContentError naming the file and the reason (Resources::Load logs it and reads as none).
void RegisterAudioLoaders();

}  // namespace engine
