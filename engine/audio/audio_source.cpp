/*
 * Turns calls on a sound component into voice operations of the runtime's AudioSystem, keeping
 * only the main voice's id and a flag for one-shots. Starting a sound first checks that the source
 * is enabled, then goes through AudioSystem::Get. Stopping, pausing and asking use the service
 * only if it already exists. Enabling may start the clip, and disabling runs the full Stop,
 * one-shots included.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

// Stopping or asking never makes the service: a source that never played has nothing to stop,
// and during shutdown the service may already be gone.
AudioSystem* Existing() {
  return Runtime::HasCurrent() ? Runtime::Current().FindService<AudioSystem>() : nullptr;
}

}  // namespace

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::Warning(std::string("AudioSource on \"") + name() + "\" can't " + what +
               ": the source is disabled or its object inactive");
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("play")) return;
  AudioSystem& audio = AudioSystem::Get();
  // An id of 0, or of a voice that has already ended and been removed, is ignored by the system,
  // so no check is needed. Clearing the id next matters when there is no clip: the source must not
  // keep pointing at the stopped voice.
  audio.Stop(voice_);
  voice_ = 0;
  if (AudioClip* c = clip.get()) voice_ = audio.Start(*this, *c, loop, 1.0f, false);
}

void AudioSource::Stop() {
  AudioSystem* audio = Existing();
  if (audio == nullptr) return;
  audio->Stop(voice_);
  voice_ = 0;
  // The flag spares a search through all voices. It stays set after one-shots have run out, which
  // costs no more than a search that finds none.
  if (has_one_shots_) audio->StopOneShotsOf(*this);
  has_one_shots_ = false;
}

void AudioSource::Pause() {
  AudioSystem* audio = Existing();
  if (audio == nullptr) return;
  audio->Pause(voice_);
  if (has_one_shots_) audio->PauseOneShotsOf(*this, true);
}

void AudioSource::UnPause() {
  AudioSystem* audio = Existing();
  if (audio == nullptr) return;
  audio->Resume(voice_);
  if (has_one_shots_) audio->PauseOneShotsOf(*this, false);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (oneShot == nullptr) {
    Log::Warning("AudioSource on \"" + name() + "\": PlayOneShot without a clip");
    return;
  }
  if (!CanPlay("play a one-shot")) return;
  // The returned id is dropped on purpose: one-shots are later found by their owner, and voice_
  // must go on naming the main clip.
  AudioSystem::Get().Start(*this, *oneShot, false, volumeScale, true);
  has_one_shots_ = true;
}

bool AudioSource::isPlaying() const {
  const AudioSystem* audio = Existing();
  return audio != nullptr && audio->Active(voice_) && !audio->Paused(voice_);
}

float AudioSource::time() const {
  const AudioSystem* audio = Existing();
  return audio != nullptr ? static_cast<float>(audio->Position(voice_)) : 0.0f;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

// --- fields ---

void AudioSource::Describe(FieldBuilder<AudioSource>& f) {
  f("clip", &AudioSource::clip);
  f("loop", &AudioSource::loop);
  f("volume", &AudioSource::volume);
  f("mute", &AudioSource::mute);
  f("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine
