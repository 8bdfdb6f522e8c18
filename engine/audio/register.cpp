/*
 * Tells the type registry which string names stand for AudioSource's fields, after the audio
 * loaders are registered, so one call sets up both.
 */
#include "engine/audio/register.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/type_registry.h"

namespace engine {

void RegisterAudioTypes() {
  RegisterAudioLoaders();
  TypeRegistry::Global().Register<AudioSource>("AudioSource", [](auto& f) {
    f("clip", &AudioSource::clip);
    f("loop", &AudioSource::loop);
    f("volume", &AudioSource::volume);
    f("mute", &AudioSource::mute);
    f("playOnAwake", &AudioSource::playOnAwake);
  });
}

}  // namespace engine
