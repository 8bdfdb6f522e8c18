// NullAudioBackend: the silent back end of headless runs and tests. It records every start,
// stop, pause, resume and volume change with the frame and game time, the source's object name,
// the clip name, loop and volume, so tests and scenario scripts can check what the player
// would have heard. The records are a ring of the latest kRecordLimit, so a long headless run
// keeps a bounded amount of them.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

struct AudioRecord {
  enum class Kind { Play, Stop, Finish, Pause, Resume, Volume };

  Kind kind = Kind::Play;
  std::int64_t frame = 0;  // Time::frameCount() when it happened
  double time = 0.0;       // game time when it happened
  VoiceId voice = 0;
  std::string source;  // object name of the source
  std::string clip;    // clip name
  bool loop = false;
  float volume = 1.0f;  // volume the voice has after this record
  bool oneShot = false;
  bool paused = false;  // after a Pause, until the Resume
};

const char* AudioRecordKindName(AudioRecord::Kind kind);

class NullAudioBackend final : public AudioBackend {
 public:
  std::string_view name() const override { return "null"; }
  void Start(const VoiceStart& voice) override;
  void Stop(VoiceId id, VoiceEnd why) override;
  void SetVolume(VoiceId id, float volume) override;
  void Pause(VoiceId id) override;
  void Resume(VoiceId id) override;
  void StopAll() override;

  static constexpr std::size_t kRecordLimit = 4096;

  // The latest records (at most kRecordLimit), oldest first.
  const std::deque<AudioRecord>& events() const { return events_; }
  // Records ever made, including those the ring has dropped: events()[i] is record number
  // recorded() - events().size() + i.
  std::uint64_t recorded() const { return recorded_; }
  // The Play records only (starts of clips and one-shots).
  std::vector<AudioRecord> played() const;
  // Voices sounding now (started, not stopped or finished; paused ones included), in start order.
  std::vector<AudioRecord> playing() const;
  // Forgets the records; voices that sound go on sounding.
  void Clear() {
    events_.clear();
    recorded_ = 0;
  }

 private:
  void Note(AudioRecord::Kind kind, const AudioRecord& voice);

  std::deque<AudioRecord> events_;
  std::uint64_t recorded_ = 0;
  std::map<VoiceId, AudioRecord> live_;  // ids grow, so the map keeps start order
};

}  // namespace engine
