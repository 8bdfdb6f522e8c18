// Sections: clip, WAV decoding (SDL), OGG decoding (stb_vorbis), file loading and loaders.
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/content_error.h"
#include "engine/core/file_bytes.h"
#include "engine/core/resources.h"

// libstb carries the decoder; this include only declares it.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

// More channels than any sound the game ships; a header claiming more is damaged.
constexpr int kMaxChannels = 8;

// The size is checked before the compare, so a short buffer gives false instead of a read past its
// end: "WAVE" at offset 8 needs at least 12 bytes.
bool StartsWith(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
  const std::size_t n = std::strlen(tag);
  return bytes.size() >= at + n && std::memcmp(bytes.data() + at, tag, n) == 0;
}

// Returns an empty string for a usable format, otherwise the reason, worded so that a caller can
// put "WAV file with " or "OGG file with " before it. AudioClip::Create divides by the channel
// count and relies on this check to rule out zero.
std::string CheckFormat(int channels, int frequency) {
  if (channels < 1 || channels > kMaxChannels) {
    return "unsupported channel count " + std::to_string(channels);
  }
  if (frequency <= 0) return "sample rate " + std::to_string(frequency) + " is not positive";
  return {};
}

// --- WAV decoding (SDL) ---

// SDL reads the WAV itself and converts whatever it holds to 16-bit; neither needs SDL_Init.
std::unique_ptr<AudioClip> DecodeWav(std::span<const std::uint8_t> bytes, std::string& error) {
  // The cast can't overflow because Decode has already refused anything above INT_MAX. SDL reads
  // straight from the caller's bytes, which therefore have to outlive the load.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) {
    error = std::string("can't be read (") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // The 1 hands `rw` over to SDL, which closes it on failure too, so no path below may close it
  // again.
  if (SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len) == nullptr) {
    error = std::string("not a readable WAV file (") + SDL_GetError() + ")";
    return nullptr;
  }
  // SDL allocated the buffer, so it has to go back through SDL_FreeWAV; the guard does that on
  // each return below.
  std::unique_ptr<Uint8, void (*)(Uint8*)> wav(buf, SDL_FreeWAV);
  if (std::string bad = CheckFormat(spec.channels, spec.freq); !bad.empty()) {
    error = "WAV file with " + bad;
    return nullptr;
  }
  // Channels and rate are the same on both sides, so only the sample encoding changes and the
  // sound keeps its speed and frame count. AUDIO_S16SYS is the machine's own byte order, which
  // lets the result be copied straight into int16_t values.
  SDL_AudioCVT cvt{};
  const int need = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                     spec.channels, spec.freq);
  // Negative means SDL has no conversion, 0 that the samples are already in the wanted format, 1
  // that SDL_ConvertAudio has to run.
  if (need < 0) {
    error = std::string("WAV encoding can't be converted (") + SDL_GetError() + ")";
    return nullptr;
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate size, len x
  // len_mult. 1000 bytes of 8-bit sound, for instance, grow to 2000 bytes as 16-bit.
  std::vector<Uint8> pcm(static_cast<std::size_t>(len) * static_cast<std::size_t>(cvt.len_mult));
  if (len > 0) std::memcpy(pcm.data(), buf, len);
  std::size_t out_len = len;
  if (need > 0 && len > 0) {
    cvt.buf = pcm.data();
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) != 0) {
      error = std::string("WAV samples can't be converted (") + SDL_GetError() + ")";
      return nullptr;
    }
    // The converted size can be smaller or larger than the input; float samples shrink to half.
    // Without a conversion the loaded length stands.
    out_len = static_cast<std::size_t>(cvt.len_cvt);
  }
  // The integer division drops an incomplete last frame, so Create's whole-frame check holds. For
  // stereo a frame is 4 bytes: 10 bytes give 2 frames, hence 4 samples, and the last 2 bytes are
  // left out.
  const std::size_t frame_bytes = sizeof(std::int16_t) * static_cast<std::size_t>(spec.channels);
  std::vector<std::int16_t> data(out_len / frame_bytes * static_cast<std::size_t>(spec.channels));
  if (!data.empty()) std::memcpy(data.data(), pcm.data(), data.size() * sizeof(std::int16_t));
  // The clip has no name yet, since bytes carry none; LoadFile sets it afterwards.
  return AudioClip::Create({}, spec.channels, spec.freq, std::move(data), error);
}

// --- OGG decoding (stb_vorbis) ---

const char* VorbisErrorText(int code) {
  switch (code) {
    case VORBIS_outofmem:
      return "out of memory";
    case VORBIS_feature_not_supported:
      return "uses an old Vorbis floor type that is not supported";
    case VORBIS_too_many_channels:
      return "too many channels";
    case VORBIS_unexpected_eof:
      return "the file ends too early";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream:
      return "the Vorbis stream is damaged";
    case VORBIS_ogg_skeleton_not_supported:
      return "Ogg Skeleton streams are not supported";
    default:
      return "the Ogg pages are damaged";
  }
}

// Opens the stream over the caller's bytes, checks its format, then pulls interleaved 16-bit
// blocks until the decoder gives no more. The decoder goes on reading `bytes` throughout, so they
// must stay alive until the loop is over.
std::unique_ptr<AudioClip> DecodeOgg(std::span<const std::uint8_t> bytes, std::string& error) {
  int code = 0;
  stb_vorbis* v =
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
  if (v == nullptr) {
    error = std::string("not a readable OGG Vorbis file (") + VorbisErrorText(code) + ")";
    return nullptr;
  }
  // Closes the decoder on each return below, including the refusal of a bad format.
  std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> guard(v, stb_vorbis_close);
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  const int channels = info.channels;
  const int frequency = static_cast<int>(info.sample_rate);
  if (std::string bad = CheckFormat(channels, frequency); !bad.empty()) {
    error = "OGG file with " + bad;
    return nullptr;
  }
  // Decoded in blocks rather than trusting the stream's stated length.
  constexpr int kBlockFrames = 4096;
  std::vector<std::int16_t> data;
  // Sized only after CheckFormat has bounded the channels: at most 4096 x 8 = 32768 values, 8192
  // for stereo.
  std::vector<short> block(static_cast<std::size_t>(kBlockFrames * channels));
  for (;;) {
    // The length argument counts shorts over all channels, while the result counts frames per
    // channel. A stereo result of 1000 therefore means 2000 values to append.
    const int frames = stb_vorbis_get_samples_short_interleaved(v, channels, block.data(),
                                                                static_cast<int>(block.size()));
    // Zero frames ends the loop, whatever the cause. Samples gathered before that are kept, so a
    // stream that breaks off midway gives a shorter clip.
    if (frames <= 0) break;
    data.insert(data.end(), block.begin(),
                block.begin() + static_cast<std::ptrdiff_t>(frames) * channels);
  }
  if (data.empty() && stb_vorbis_get_error(v) != VORBIS__no_error) {
    error = std::string("OGG Vorbis file can't be decoded (") +
            VorbisErrorText(stb_vorbis_get_error(v)) + ")";
    return nullptr;
  }
  return AudioClip::Create({}, channels, frequency, std::move(data), error);
}

}  // namespace

// --- clip ---

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<std::int16_t> data, std::string& error) {
  if (std::string bad = CheckFormat(channels, frequency); !bad.empty()) {
    error = bad;
    return nullptr;
  }
  // Five samples for two channels are refused, for example. An empty buffer passes and makes a
  // clip of 0 frames and length 0.
  if (data.size() % static_cast<std::size_t>(channels) != 0) {
    error = "the samples don't fill whole frames of " + std::to_string(channels) + " channels";
    return nullptr;
  }
  auto clip = std::make_unique<AudioClip>();
  clip->SetName(std::move(name));
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  // The frame count has to be taken before the next line moves `data` away.
  clip->frames_ = data.size() / static_cast<std::size_t>(channels);
  clip->data_ = std::move(data);
  return clip;
}

// A default-constructed clip has frequency 0 and reads as length 0 instead of dividing by zero.
// 22050 frames at 44100 Hz give 0.5 s. AudioSystem times its voices with this double, not with the
// rounded float of length().
double AudioClip::lengthAsDouble() const {
  return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0;
}

float AudioClip::length() const {
  return static_cast<float>(lengthAsDouble());
}

std::unique_ptr<AudioClip> AudioClip::Decode(std::span<const std::uint8_t> bytes,
                                             std::string& error) {
  if (bytes.empty()) {
    error = "the file is empty";
    return nullptr;
  }
  // Both decoders take an int length; no sound of ours comes near 2 GB.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "the file is too large for a sound";
    return nullptr;
  }
  // RIFF is a container for other kinds of content as well, so the form type at byte 8, after the
  // tag and a 4-byte size, has to match too.
  if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) return DecodeWav(bytes, error);
  if (StartsWith(bytes, 0, "OggS")) return DecodeOgg(bytes, error);
  error = "neither a WAV nor an OGG Vorbis file";
  return nullptr;
}

// --- file loading and loaders ---

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::string& file, std::string& error) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(file);
  if (!bytes) {
    error = "can't be opened";
    return nullptr;
  }
  std::unique_ptr<AudioClip> clip = Decode(*bytes, error);
  // Replaces the empty name left by Decode: "Audio/btn.wav" becomes "btn". Only the last suffix
  // goes, so "btn.low.ogg" becomes "btn.low".
  if (clip) clip->SetName(std::filesystem::path(file).stem().string());
  return clip;
}

void RegisterAudioLoaders() {
  Resources::RegisterLoader(typeid(AudioClip), {".wav", ".ogg"},
                            [](const std::string& file) -> std::unique_ptr<Asset> {
                              std::string error;
                              std::unique_ptr<AudioClip> clip = AudioClip::LoadFile(file, error);
                              // LoadFile's reasons never mention the file, so the path is put in
                              // front here, as in "btn.wav: the file is empty".
                              if (!clip) throw ContentError(file + ": " + error);
                              return clip;
                            });
}

}  // namespace engine
