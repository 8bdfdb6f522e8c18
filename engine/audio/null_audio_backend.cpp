/*
 * Follows voices without making sound, in a map of live voices and a bounded log of events.
 * Volume, pause and resume update the live entry first and then log a copy through Note, so a
 * record shows the state after the change. Calls for ids that aren't live leave no record.
 * played() filters the log, while playing() copies the map.
 */
#include "engine/audio/null_audio_backend.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/runtime.h"

namespace engine {

const char* AudioRecordKindName(AudioRecord::Kind kind) {
  switch (kind) {
    case AudioRecord::Kind::Play:
      return "play";
    case AudioRecord::Kind::Stop:
      return "stop";
    case AudioRecord::Kind::Finish:
      return "finish";
    case AudioRecord::Kind::Pause:
      return "pause";
    case AudioRecord::Kind::Resume:
      return "resume";
    case AudioRecord::Kind::Volume:
      return "volume";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

void NullAudioBackend::Note(AudioRecord::Kind kind, const AudioRecord& voice) {
  // Kind, frame and time are set on a copy, so the live entry stays as it was. Without a current
  // runtime, frame and time keep the values passed in.
  AudioRecord r = voice;
  r.kind = kind;
  if (Runtime::HasCurrent()) {
    r.frame = Runtime::Current().clock().frameCount();
    r.time = Runtime::Current().clock().time();
  }
  // Drops the oldest record before adding at the limit, while recorded_ counts on: after 5000
  // records, events()[0] is number 904.
  if (events_.size() == kRecordLimit) events_.pop_front();
  events_.push_back(std::move(r));
  ++recorded_;
}

void NullAudioBackend::Start(const VoiceStart& voice) {
  AudioRecord r;
  r.voice = voice.id;
  r.source = voice.source;
  r.clip = voice.clip != nullptr ? voice.clip->name() : std::string();
  r.loop = voice.loop;
  r.volume = voice.volume;
  r.oneShot = voice.oneShot;
  Note(AudioRecord::Kind::Play, r);
  // Stored after Note, because the move empties `r`.
  live_[voice.id] = std::move(r);
}

void NullAudioBackend::Stop(VoiceId id, VoiceEnd why) {
  auto it = live_.find(id);
  if (it == live_.end()) return;
  Note(why == VoiceEnd::Finished ? AudioRecord::Kind::Finish : AudioRecord::Kind::Stop, it->second);
  live_.erase(it);
}

void NullAudioBackend::SetVolume(VoiceId id, float volume) {
  auto it = live_.find(id);
  if (it == live_.end()) return;
  it->second.volume = volume;
  Note(AudioRecord::Kind::Volume, it->second);
}

void NullAudioBackend::Pause(VoiceId id) {
  auto it = live_.find(id);
  if (it == live_.end()) return;
  it->second.paused = true;
  Note(AudioRecord::Kind::Pause, it->second);
}

void NullAudioBackend::Resume(VoiceId id) {
  auto it = live_.find(id);
  if (it == live_.end()) return;
  it->second.paused = false;
  Note(AudioRecord::Kind::Resume, it->second);
}

void NullAudioBackend::StopAll() {
  for (const auto& [id, voice] : live_)
    Note(AudioRecord::Kind::Stop, voice);
  // Cleared only after the loop, which logs one Stop for each live voice, in id order.
  live_.clear();
}

std::vector<AudioRecord> NullAudioBackend::played() const {
  std::vector<AudioRecord> out;
  for (const AudioRecord& r : events_) {
    // Starts that the ring has already dropped are not found here.
    if (r.kind == AudioRecord::Kind::Play) out.push_back(r);
  }
  return out;
}

std::vector<AudioRecord> NullAudioBackend::playing() const {
  std::vector<AudioRecord> out;
  out.reserve(live_.size());
  for (const auto& [id, voice] : live_)
    out.push_back(voice);
  return out;
}

}  // namespace engine
