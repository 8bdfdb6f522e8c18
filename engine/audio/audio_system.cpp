// Sections: service, back ends, voices, end of frame.
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {
constexpr double kEpsilon = 1e-6;  // the engine's rule for "the time has passed"
}

// --- service ---

AudioSystem::AudioSystem(Runtime& rt) : rt_(rt) {
  // backend_ owns the object while null_ points at the same one with its full type, so the pointer
  // has to be taken before the move.
  auto null = std::make_unique<NullAudioBackend>();
  null_ = null.get();
  backend_ = std::move(null);
  // The hook captures `this`, which is why the destructor has to remove it.
  hook_ = rt_.AddHook(
      Runtime::Phase::EndOfFrame, [this] { EndOfFrame(); }, kHookOrder);
}

AudioSystem::~AudioSystem() {
  rt_.RemoveHook(hook_);
}

AudioSystem& AudioSystem::Get() {
  return Runtime::Current().Service<AudioSystem>();
}

// --- back ends ---

bool AudioSystem::UseSdlMixer() {
  // A second call returns early, so the open device and the voices playing on it are left alone.
  if (dynamic_cast<SdlMixerBackend*>(backend_.get()) != nullptr) return true;
  std::string error;
  // Opened before anything is switched, so a failure leaves the present back end and its voices
  // untouched.
  std::unique_ptr<SdlMixerBackend> sdl = SdlMixerBackend::Open(error);
  if (!sdl) {
    Log::Warning("audio: no sound device (" + error + "); the game runs silently");
    return false;
  }
  Log::Info("audio: " + std::string(sdl->name()) + " on the \"" + sdl->driver() + "\" driver, " +
            std::to_string(sdl->frequency()) + " Hz, " + std::to_string(sdl->outputChannels()) +
            " channels");
  SwitchTo(std::move(sdl), nullptr);
  return true;
}

void AudioSystem::UseNullBackend() {
  if (null_ != nullptr) return;
  auto null = std::make_unique<NullAudioBackend>();
  NullAudioBackend* raw = null.get();
  SwitchTo(std::move(null), raw);
}

void AudioSystem::SwitchTo(std::unique_ptr<AudioBackend> backend, NullAudioBackend* null) {
  // The old back end has to hear of the stop before it is destroyed, and the new one knows none of
  // the old ids.
  StopAll();
  backend_ = std::move(backend);
  null_ = null;
}

void AudioSystem::StopAll() {
  backend_->StopAll();
  voices_.clear();
}

// --- voices ---

VoiceId AudioSystem::Start(AudioSource& owner, const AudioClip& clip, bool loop, float volumeScale,
                           bool oneShot) {
  const VoiceId id = next_id_++;
  Voice v;
  v.owner = &owner;
  v.start = rt_.clock().time();
  v.length = clip.lengthAsDouble();
  v.loop = loop;
  v.oneShot = oneShot;
  v.volumeScale = volumeScale;
  // Needs the owner and scale set above. Remembering the value sent at the start lets EndOfFrame
  // pass on later changes only.
  v.sentVolume = VolumeFor(v);
  VoiceStart start;
  start.id = id;
  start.clip = &clip;
  start.source = owner.gameObject() != nullptr ? owner.gameObject()->name() : owner.name();
  start.loop = loop;
  start.volume = v.sentVolume;
  start.oneShot = oneShot;
  voices_.emplace(id, std::move(v));
  backend_->Start(start);
  return id;
}

void AudioSystem::Stop(VoiceId id) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  // A voice whose time is up but that the end-of-frame pass hasn't reaped yet ended by itself.
  const VoiceEnd why = Ended(it->second) ? VoiceEnd::Finished : VoiceEnd::Stopped;
  // `why` is worked out first because Ended reads the entry that is erased here.
  voices_.erase(it);
  backend_->Stop(id, why);
}

void AudioSystem::StopOneShotsOf(const AudioSource& owner) {
  // Ids are gathered first because Stop erases from voices_, which would invalidate the iterator
  // of a loop over it.
  std::vector<VoiceId> ids;
  for (const auto& [id, v] : voices_) {
    if (v.oneShot && v.owner.get() == &owner) ids.push_back(id);
  }
  for (VoiceId id : ids)
    Stop(id);
}

void AudioSystem::Pause(VoiceId id) {
  auto it = voices_.find(id);
  if (it == voices_.end() || it->second.paused || Ended(it->second)) return;
  Voice& v = it->second;
  // Banks the time played so far, and Resume restarts the count from its own moment. Started at 10
  // s, paused at 12 s and resumed at 20 s, a voice has played 2 + 1 = 3 s at 21 s.
  v.playedBefore += rt_.clock().time() - v.start;
  v.paused = true;
  backend_->Pause(id);
}

void AudioSystem::Resume(VoiceId id) {
  auto it = voices_.find(id);
  if (it == voices_.end() || !it->second.paused) return;
  it->second.start = rt_.clock().time();
  it->second.paused = false;
  backend_->Resume(id);
}

void AudioSystem::PauseOneShotsOf(const AudioSource& owner, bool pause) {
  // Pause and Resume change entries but neither add nor remove any, so they can be called from
  // inside this loop.
  for (auto& [id, v] : voices_) {
    if (!v.oneShot || v.owner.get() != &owner) continue;
    if (pause) {
      Pause(id);
    } else {
      Resume(id);
    }
  }
}

double AudioSystem::Elapsed(const Voice& v) const {
  return v.playedBefore + (v.paused ? 0.0 : rt_.clock().time() - v.start);
}

bool AudioSystem::Ended(const Voice& v) const {
  // A looping voice never ends by time, and a paused one gets no closer to its end. A 0.5 s clip
  // counts as ended from 0.499999 s, and an empty clip that doesn't loop ends at once.
  return !v.loop && Elapsed(v) >= v.length - kEpsilon;
}

bool AudioSystem::Active(VoiceId id) const {
  auto it = voices_.find(id);
  return it != voices_.end() && !Ended(it->second);
}

bool AudioSystem::Paused(VoiceId id) const {
  auto it = voices_.find(id);
  return it != voices_.end() && it->second.paused && !Ended(it->second);
}

double AudioSystem::Position(VoiceId id) const {
  auto it = voices_.find(id);
  if (it == voices_.end() || Ended(it->second)) return 0.0;
  const Voice& v = it->second;
  const double elapsed = Elapsed(v);
  // A looping voice of length 0 gets this far because it never counts as ended, and fmod by zero
  // would give NaN.
  if (v.length <= 0.0) return 0.0;
  // A 2 s loop that has run for 5 s is 1 s into its current turn.
  return v.loop ? std::fmod(elapsed, v.length) : std::min(elapsed, v.length);
}

float AudioSystem::VolumeFor(const Voice& v) {
  const AudioSource* s = v.owner.get();
  if (s == nullptr || s->mute) return 0.0f;
  // The source's volume is clamped before scaling, so volume 1.5 with scale 0.5 gives 0.5, not
  // 0.75. The outer clamp catches scales above 1 or below 0.
  return std::clamp(std::clamp(s->volume, 0.0f, 1.0f) * v.volumeScale, 0.0f, 1.0f);
}

// --- end of frame ---

void AudioSystem::EndOfFrame() {
  // The loop has no step of its own: erasing already yields the next entry, and `++it` runs only
  // for voices that stay.
  for (auto it = voices_.begin(); it != voices_.end();) {
    const VoiceId id = it->first;
    Voice& v = it->second;
    if (!v.owner.alive() || Ended(v)) {
      // A voice whose owner is gone was cut off, so it is reported as Stopped even if its time is
      // up as well. `id` and `why` are copies because `v` dangles after the erase.
      const VoiceEnd why = v.owner.alive() ? VoiceEnd::Finished : VoiceEnd::Stopped;
      it = voices_.erase(it);
      backend_->Stop(id, why);
      continue;
    }
    const float volume = VolumeFor(v);
    // Compared with what the back end last got, so a steady volume causes no calls; paused voices
    // are updated too.
    if (volume != v.sentVolume) {
      v.sentVolume = volume;
      backend_->SetVolume(id, volume);
    }
    ++it;
  }
}

}  // namespace engine
