// Registers the audio types: the AudioSource component and the loaders that make ".wav" and
// ".ogg" files AudioClip assets. Idempotent; RegisterEngineTypes calls it, tests may too.
#pragma once

namespace engine {
void RegisterAudioTypes();
}
