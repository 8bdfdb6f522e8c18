// AudioSource: a component that plays clips through the runtime's audio system. One clip at a
// time on its own voice (Play restarts it), plus any number of one-shots on the side.
//
// isPlaying turns false once a clip that doesn't loop has played for its length in game time,
// in the first frame in which that time has passed. Changes of `volume` and `mute` reach voices
// already playing at the end of the frame; `loop` and `clip` are read by the next Play.
// Disabling the source, or deactivating or destroying its object, stops it.
#pragma once

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  static void Describe(FieldBuilder<AudioSource>& f);  // fields as scene files name them
  Ref<AudioClip> clip;
  bool loop = false;
  float volume = 1.0f;  // 0..1; values outside are clamped when played
  bool mute = false;    // plays on, silently
  bool playOnAwake = false;

  // Plays `clip` from its start, stopping what the main voice was playing; no clip, nothing.
  // A disabled source (or one on an inactive object) logs a warning and plays nothing.
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  // Holds the clip and the one-shots where they are; UnPause goes on from there.
  void Pause();
  void UnPause();
  // Plays `oneShot` once at volume x volumeScale, beside the clip; neither stops nor is
  // stopped by Play. A null clip logs a warning.
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);

  // The clip is playing (not paused, not past its end).
  bool isPlaying() const;
  // Seconds into the clip (into the current turn when looping); 0 when stopped.
  float time() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool CanPlay(const char* what) const;

  VoiceId voice_ = 0;
  bool has_one_shots_ = false;  // since the last Stop, so Stop knows whether to look
};

}  // namespace engine
