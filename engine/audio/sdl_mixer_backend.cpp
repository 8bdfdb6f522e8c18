// Sections: device, converted sounds, voices.
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// SDL_mixer's state is process-wide: one open backend at a time.
bool g_device_open = false;

constexpr int kFirstChannels = 16;

// Clamping comes first because Mix_Volume takes a negative value as a query and leaves the volume
// alone. With MIX_MAX_VOLUME at 128, 0.3 gives 38.4 and rounds to 38.
int MixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// A voice with a channel has its id in owners at that index, and each voice counts once in the
// users of its clip's sound. Start and Release must keep both in step.
struct SdlMixerBackend::Impl {
  // A clip in the device's format. The mixer reads `pcm` from its thread while a channel plays
  // the chunk, so an entry goes only when no voice uses it and its clip is gone.
  struct Sound {
    // Shared with the clip, so the alive flag can still be read once the clip itself is gone.
    std::shared_ptr<detail::ObjectControl> clipAlive;
    std::vector<Uint8> pcm;
    // Borrows the samples in pcm. Stays null for an empty clip or a failed conversion, and voices
    // of such a sound run silently.
    Mix_Chunk* chunk = nullptr;
    int users = 0;
  };
  struct Voice {
    // -1 marks a voice that is tracked but has no channel.
    int channel = -1;
    std::int64_t clip = 0;
  };

  std::string driver;
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  std::map<std::int64_t, Sound> sounds;  // by clip instance id (never reused)
  std::map<VoiceId, Voice> voices;
  std::vector<VoiceId> owners;  // mixer channel -> voice holding it (0: free)

  // Channels halt first because the mixer thread may be reading pcm, and chunks are freed while
  // the mixer is still open. The pcm vectors go last, with the members.
  ~Impl() {
    Mix_HaltChannel(-1);
    for (auto& [id, s] : sounds)
      Mix_FreeChunk(s.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_device_open = false;
  }

  // --- converted sounds ---

  Sound* SoundFor(const AudioClip& clip) {
    auto it = sounds.find(clip.GetInstanceID());
    // Failed sounds are found here too, so a bad clip warns once and isn't converted again while
    // its entry lasts.
    if (it != sounds.end()) return &it->second;
    Sound& s = sounds[clip.GetInstanceID()];
    s.clipAlive = clip.control();
    if (clip.data().empty()) return &s;  // silent: plays as nothing
    const auto bytes = static_cast<int>(clip.data().size() * sizeof(std::int16_t));
    SDL_AudioCVT cvt{};
    // Negative means failure, 0 that the samples already fit the device, and 1 that
    // SDL_ConvertAudio must run.
    const int need =
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels()), clip.frequency(),
                          format, static_cast<Uint8>(channels), frequency);
    if (need < 0) {
      Log::Warning("audio: clip \"" + clip.name() + "\" can't be converted for the device (" +
                   SDL_GetError() + ")");
      return &s;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size: 2000
    // bytes with a len_mult of 2 get 4000.
    s.pcm.resize(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(s.pcm.data(), clip.data().data(), static_cast<std::size_t>(bytes));
    int len = bytes;
    if (need > 0) {
      cvt.buf = s.pcm.data();
      cvt.len = bytes;
      if (SDL_ConvertAudio(&cvt) != 0) {
        Log::Warning("audio: clip \"" + clip.name() + "\" can't be converted for the device (" +
                     SDL_GetError() + ")");
        s.pcm.clear();
        return &s;
      }
      len = cvt.len_cvt;
    }
    // Cut to the real length before the chunk takes the pointer. From here on pcm must not be
    // resized, since Mix_QuickLoad_RAW doesn't copy.
    s.pcm.resize(static_cast<std::size_t>(len));
    s.chunk = Mix_QuickLoad_RAW(s.pcm.data(), static_cast<Uint32>(s.pcm.size()));
    if (s.chunk == nullptr) {
      Log::Warning("audio: clip \"" + clip.name() + "\" can't be given to the mixer (" +
                   Mix_GetError() + ")");
    }
    return &s;
  }

  void ForgetUnloadedSounds() {
    for (auto it = sounds.begin(); it != sounds.end();) {
      // Having no users isn't enough: a clip that is still loaded keeps its converted samples for
      // the next Start.
      if (it->second.users == 0 && !it->second.clipAlive->alive) {
        Mix_FreeChunk(it->second.chunk);
        it = sounds.erase(it);
      } else {
        ++it;
      }
    }
  }

  // --- voices ---

  int FreeChannel() {
    for (std::size_t i = 0; i < owners.size(); ++i) {
      if (owners[i] == 0) return static_cast<int>(i);
    }
    // With all 16 channels taken this asks for 32 and returns 16, the first new one. If the mixer
    // doesn't grow, the result is -1.
    const int grown = Mix_AllocateChannels(static_cast<int>(owners.size()) * 2);
    const auto first = static_cast<int>(owners.size());
    owners.resize(static_cast<std::size_t>(std::max(grown, first)), 0);
    return grown > first ? first : -1;
  }

  void Release(std::map<VoiceId, Voice>::iterator it) {
    // Copied because the erase below invalidates the iterator.
    const Voice v = it->second;
    voices.erase(it);
    if (v.channel >= 0) {
      // Halting comes before the user count drops, as a sound without users may have its samples
      // freed.
      Mix_HaltChannel(v.channel);
      owners[static_cast<std::size_t>(v.channel)] = 0;
    }
    if (auto s = sounds.find(v.clip); s != sounds.end()) --s->second.users;
  }
};

// --- device ---

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string& error) {
  if (g_device_open) {
    error = "the sound device is already open for another runtime";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = Mix_GetError();
    // Undoes the subsystem start above, so a failed open leaves nothing held and can be tried
    // again.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  g_device_open = true;
  auto impl = std::make_unique<Impl>();
  const char* driver = SDL_GetCurrentAudioDriver();
  impl->driver = driver != nullptr ? driver : "";
  // The device may have opened with other values than those asked for; SoundFor converts to these.
  Mix_QuerySpec(&impl->frequency, &impl->format, &impl->channels);
  impl->owners.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
  // The constructor is private, so make_unique can't call it.
  return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(std::move(impl)));
}

SdlMixerBackend::SdlMixerBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
SdlMixerBackend::~SdlMixerBackend() = default;

const std::string& SdlMixerBackend::driver() const {
  return impl_->driver;
}
int SdlMixerBackend::frequency() const {
  return impl_->frequency;
}
int SdlMixerBackend::outputChannels() const {
  return impl_->channels;
}
int SdlMixerBackend::voiceCount() const {
  return static_cast<int>(std::count_if(impl_->voices.begin(), impl_->voices.end(),
                                        [](const auto& v) { return v.second.channel >= 0; }));
}

bool SdlMixerBackend::IsSounding(VoiceId id) const {
  auto it = impl_->voices.find(id);
  if (it == impl_->voices.end() || it->second.channel < 0) return false;
  // Mix_Playing also counts paused channels, hence the second test.
  return Mix_Playing(it->second.channel) != 0 && Mix_Paused(it->second.channel) == 0;
}

// --- voices ---

void SdlMixerBackend::Start(const VoiceStart& voice) {
  // An id already in use is ignored, so the running voice isn't restarted.
  if (voice.clip == nullptr || impl_->voices.contains(voice.id)) return;
  impl_->ForgetUnloadedSounds();
  Impl::Sound* sound = impl_->SoundFor(*voice.clip);
  Impl::Voice v;
  v.clip = voice.clip->GetInstanceID();
  if (sound->chunk != nullptr) {
    const int ch = impl_->FreeChannel();
    if (ch < 0) {
      Log::Warning("audio: no mixer channel left for \"" + voice.clip->name() + "\"");
    } else {
      // Set before playing, since a channel keeps the volume of its previous voice.
      Mix_Volume(ch, MixVolume(voice.volume));
      // The last argument counts repeats: -1 loops without end, 0 plays once. On failure the
      // channel stays free in owners.
      if (Mix_PlayChannel(ch, sound->chunk, voice.loop ? -1 : 0) < 0) {
        Log::Warning("audio: \"" + voice.clip->name() + "\" can't be played (" + Mix_GetError() +
                     ")");
      } else {
        v.channel = ch;
        impl_->owners[static_cast<std::size_t>(ch)] = voice.id;
      }
    }
  }
  // Silent voices are counted and stored as well, because Release takes one user off for whichever
  // voice it ends.
  ++sound->users;
  impl_->voices[voice.id] = v;
}

void SdlMixerBackend::Stop(VoiceId id, VoiceEnd /*why*/) {
  auto it = impl_->voices.find(id);
  if (it == impl_->voices.end()) return;
  impl_->Release(it);
  // Runs after the release, which may have ended the last use of an unloaded clip.
  impl_->ForgetUnloadedSounds();
}

void SdlMixerBackend::SetVolume(VoiceId id, float volume) {
  auto it = impl_->voices.find(id);
  if (it != impl_->voices.end() && it->second.channel >= 0) {
    Mix_Volume(it->second.channel, MixVolume(volume));
  }
}

void SdlMixerBackend::Pause(VoiceId id) {
  auto it = impl_->voices.find(id);
  if (it != impl_->voices.end() && it->second.channel >= 0) Mix_Pause(it->second.channel);
}

void SdlMixerBackend::Resume(VoiceId id) {
  auto it = impl_->voices.find(id);
  if (it != impl_->voices.end() && it->second.channel >= 0) Mix_Resume(it->second.channel);
}

void SdlMixerBackend::StopAll() {
  // Release erases the entry it is given, so the loop takes begin() afresh each time.
  while (!impl_->voices.empty())
    impl_->Release(impl_->voices.begin());
  impl_->ForgetUnloadedSounds();
}

}  // namespace engine
