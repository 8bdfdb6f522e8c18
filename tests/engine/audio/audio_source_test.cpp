// Sources on the null back end: how long clips play in game time, looping, stopping, one-shots,
// pausing, volume and mute, disabled sources, loading from scene files, what gets recorded.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/engine_fixture.h"
#include "engine/register_types.h"

namespace engine::testing {
namespace {

using Kind = AudioRecord::Kind;

// Each test starts with one enabled AudioSource on an object called "Speaker" and drives it frame
// by frame. What the source did is then read back from the null back end, which records events
// with their frame, clip, source and volume instead of making sound.
class AudioSourceTest : public EngineTest {
 protected:
  AudioSourceTest() {
    engine::RegisterEngineTypes();
    speaker = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  }

  // A silent clip of `seconds` at 600 Hz, so lengths are whole numbers of 1/60 s frames.
  AudioClip* Clip(const std::string& name, double seconds) {
    // Adding 0.5 before the cast rounds to the nearest sample instead of cutting off. At 600 Hz a
    // frame is 10 samples, so 0.1 s is 60 samples or six frames.
    std::string error;
    clips.push_back(AudioClip::Create(
        name, 1, 600, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 600.0 + 0.5)),
        error));
    // The fixture owns the clips. The returned pointer stays valid as more are added, because a
    // growing vector moves the unique_ptrs and not the clips they hold.
    return clips.back().get();
  }
  // The result is dereferenced unchecked, so these tests depend on the audio system running with
  // the null back end.
  NullAudioBackend& record() { return *AudioSystem::Get().nullBackend(); }
  // "kind clip@frame" for every record, the shape most checks want.
  std::vector<std::string> Trace() {
    // Collects all kinds of events in the order they were recorded, so comparing the whole list
    // also catches events that should not be there.
    std::vector<std::string> out;
    for (const AudioRecord& r : record().events())
      out.push_back(std::string(AudioRecordKindName(r.kind)) + " " + r.clip + "@" +
                    std::to_string(r.frame));
    return out;
  }

  std::vector<std::unique_ptr<AudioClip>> clips;
  AudioSource* speaker = nullptr;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthInGameTime) {
  speaker->clip = Clip("btn", 0.1);  // six frames
  Frame();
  speaker->Play();
  // The frame number is read right after Play, so the expected frames in the trace are relative to
  // it.
  const std::int64_t start = rt->clock().frameCount();
  EXPECT_TRUE(speaker->isPlaying());
  EXPECT_FLOAT_EQ(speaker->time(), 0.0f);
  Frame(5);
  EXPECT_TRUE(speaker->isPlaying());
  EXPECT_NEAR(speaker->time(), 5.0 / 60.0, 1e-5);
  Frame();
  EXPECT_FALSE(speaker->isPlaying());  // 0.1 s has passed in this frame
  // Once the clip has finished, the position reads zero and not the clip's length.
  EXPECT_FLOAT_EQ(speaker->time(), 0.0f);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"play btn@" + std::to_string(start),
                                               "finish btn@" + std::to_string(start + 6)}));
  const AudioRecord& play = record().events().front();
  EXPECT_EQ(play.source, "Speaker");
  EXPECT_FALSE(play.loop);
  EXPECT_FLOAT_EQ(play.volume, 1.0f);
  // A record is stamped with game time. Six frames have passed since Play, so the clock is now 0.1
  // s ahead of it.
  EXPECT_NEAR(play.time, rt->clock().time() - 0.1, 1e-9);
  EXPECT_TRUE(record().playing().empty());
}

TEST_F(AudioSourceTest, ALoopingClipPlaysOnUntilStopped) {
  speaker->clip = Clip("drag", 0.1);
  speaker->loop = true;
  speaker->Play();
  Frame(33);  // 0.55 s: the sixth turn, 0.05 s in
  EXPECT_TRUE(speaker->isPlaying());
  EXPECT_NEAR(speaker->time(), 0.05, 1e-5);
  ASSERT_EQ(record().playing().size(), 1u);
  EXPECT_TRUE(record().playing()[0].loop);
  speaker->Stop();
  EXPECT_FALSE(speaker->isPlaying());
  // Starting a new turn leaves no record: five full turns have gone by, and only the play and the
  // stop show up.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"play drag@0", "stop drag@33"}));
  EXPECT_EQ(record().events().back().source, "Speaker");
  // Loop is read at Play: switching it off sends the next Play through once.
  speaker->loop = false;
  speaker->Play();
  Frame(6);
  EXPECT_FALSE(speaker->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAndStopsTheClipBefore) {
  AudioClip* loop = Clip("loop", 1.0);
  speaker->clip = loop;
  speaker->loop = true;
  speaker->Play();
  Frame(3);
  speaker->clip = Clip("btn", 0.1);  // the looping flag stays: "btn" repeats
  speaker->Play();
  // Twice the length of "btn", so it would have finished by now without the loop flag.
  Frame(12);
  EXPECT_TRUE(speaker->isPlaying());
  speaker->clip = nullptr;
  speaker->Play();  // no clip: the channel falls silent
  EXPECT_FALSE(speaker->isPlaying());
  // Replacing a playing clip records a stop for the old one before the play of the new. The last
  // Play had no clip, so it left only the stop at frame 3 + 12 = 15.
  EXPECT_EQ(Trace(),
            (std::vector<std::string>{"play loop@0", "stop loop@3", "play btn@3", "stop btn@15"}));
}

TEST_F(AudioSourceTest, OneShotsPlayBesideTheClipAndStopWithTheSource) {
  speaker->clip = Clip("music", 1.0);
  speaker->volume = 0.5f;
  speaker->Play();
  speaker->PlayOneShot(Clip("click", 0.05), 0.5f);  // three frames
  speaker->PlayOneShot(Clip("knock", 0.5));
  EXPECT_TRUE(speaker->isPlaying());
  Frame(3);
  // played() lists only the starts: "click" has already finished by this frame, and the count is
  // still three.
  ASSERT_EQ(record().played().size(), 3u);
  EXPECT_TRUE(record().played()[1].oneShot);
  EXPECT_FLOAT_EQ(record().played()[1].volume, 0.25f);  // source volume x scale
  EXPECT_FLOAT_EQ(record().played()[2].volume, 0.5f);
  speaker->Play();  // restarting the clip leaves the one-shot alone
  Frame();
  speaker->Stop();
  // "knock" lasts 30 frames and plays through the restart at frame 3, but Stop at frame 4 ends it
  // together with the clip.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"play music@0", "play click@0", "play knock@0",
                                               "finish click@3", "stop music@3", "play music@3",
                                               "stop music@4", "stop knock@4"}));
  LogCapture log;
  // A missing clip is logged and starts no voice.
  speaker->PlayOneShot(nullptr);
  EXPECT_TRUE(log.Contains("PlayOneShot without a clip"));
  EXPECT_EQ(AudioSystem::Get().voiceCount(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
  speaker->clip = Clip("btn", 0.1);
  speaker->Play();
  speaker->PlayOneShot(Clip("tick", 0.1));
  Frame(3);
  speaker->Pause();
  // The pause is far longer than the three frames still to play, so a clip that ran on would have
  // finished.
  Frame(30);
  EXPECT_FALSE(speaker->isPlaying());
  EXPECT_NEAR(speaker->time(), 0.05, 1e-5);
  // Paused voices still count as playing in the back end, although the source itself answers false
  // to isPlaying.
  ASSERT_EQ(record().playing().size(), 2u);
  EXPECT_TRUE(record().playing()[0].paused);
  speaker->UnPause();
  EXPECT_TRUE(speaker->isPlaying());
  Frame(2);
  EXPECT_TRUE(speaker->isPlaying());
  Frame();
  EXPECT_FALSE(speaker->isPlaying());
  // Three frames before the pause, 30 in it and three after it put the end at frame 36 instead of
  // 6. One-shots pause and resume along with the clip.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"play btn@0", "play tick@0", "pause btn@3",
                                               "pause tick@3", "resume btn@33", "resume tick@33",
                                               "finish btn@36", "finish tick@36"}));
}

TEST_F(AudioSourceTest, VolumeAndMuteReachPlayingVoicesAtTheEndOfTheFrame) {
  speaker->clip = Clip("bgm", 1.0);
  speaker->volume = 0.5f;
  speaker->Play();
  // Changed after Play but within the same frame: the play record keeps the 0.5 that was set at
  // that moment, and the new state reaches the voice when the frame ends.
  speaker->mute = true;
  speaker->volume = 2.0f;  // clamped
  Frame();
  EXPECT_TRUE(speaker->isPlaying());  // muted sources play on silently
  EXPECT_FLOAT_EQ(record().playing()[0].volume, 0.0f);
  speaker->mute = false;
  Frame();
  // The volume of 2.0 set while muted takes effect now, limited to 1.
  EXPECT_FLOAT_EQ(record().playing()[0].volume, 1.0f);
  // Nothing changes in this frame, so it must add no record.
  Frame();
  std::vector<float> volumes;
  for (const AudioRecord& r : record().events())
    volumes.push_back(r.volume);
  EXPECT_EQ(volumes, (std::vector<float>{0.5f, 0.0f, 1.0f}));  // one record per change
  EXPECT_EQ(record().events()[1].kind, Kind::Volume);
}

TEST_F(AudioSourceTest, DisabledOrInactiveSourcesDontPlayAndGoingAwayStops) {
  speaker->clip = Clip("btn", 1.0);
  speaker->SetEnabled(false);
  LogCapture log;
  speaker->Play();
  speaker->PlayOneShot(speaker->clip.get());
  // Play and PlayOneShot each log once, and neither leaves a record.
  EXPECT_EQ(log.Count("is disabled or its object inactive"), 2);
  EXPECT_FALSE(speaker->isPlaying());
  EXPECT_TRUE(record().events().empty());

  struct Case {
    const char* how;
    // A plain function pointer is enough, because the lambdas below capture nothing.
    void (*end)(AudioSource*);
  };
  const Case cases[] = {
      {"disabled", [](AudioSource* s) { s->SetEnabled(false); }},
      {"deactivated", [](AudioSource* s) { s->gameObject()->SetActive(false); }},
      {"destroyed", [](AudioSource* s) { Object::Destroy(s->gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    auto* s = GameObject::Create(c.how)->AddComponent<AudioSource>();
    s->clip = speaker->clip;
    s->Play();
    s->PlayOneShot(s->clip.get());
    // In the last case the object is destroyed, so `s` must not be used after this line and the
    // frame that follows. The checks compare against c.how instead.
    c.end(s);
    Frame();
    EXPECT_TRUE(record().playing().empty());
    EXPECT_EQ(record().events().back().kind, Kind::Stop);
    // The stop record still carries the object's name, even when the object is gone.
    EXPECT_EQ(record().events().back().source, c.how);
  }
}

TEST_F(AudioSourceTest, SourcesLoadFromSceneFilesAndPlayOnAwakeWhenAsked) {
  const std::string file = ::testing::TempDir() + "/audio.scene.json";
  std::ofstream(file) << R"({"objects": [
      {"name": "Music", "components": [{"type": "AudioSource", "fields": {
          "clip": {"asset": "Audio/tone"}, "loop": true, "volume": 0.5, "playOnAwake": true}}]},
      {"name": "Effects", "components": [{"type": "AudioSource", "fields": {
          "clip": {"asset": "Audio/click"}, "mute": true}}]} ]})";
  rt->scenes().LoadSceneFileNow(file);
  auto* music = GameObject::Find("Music")->GetComponent<AudioSource>();
  auto* effects = GameObject::Find("Effects")->GetComponent<AudioSource>();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(effects, nullptr);
  // No frame has run yet: loading the scene alone starts a source that has playOnAwake set.
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(effects->isPlaying());  // playOnAwake is off unless asked for
  ASSERT_TRUE(effects->clip.alive());
  EXPECT_EQ(effects->clip->name(), "click");
  ASSERT_EQ(record().played().size(), 1u);
  // Taken as a copy, so the Play further down cannot disturb the record being checked.
  const AudioRecord r = record().played()[0];
  EXPECT_EQ(r.source, "Music");
  EXPECT_EQ(r.clip, "tone");
  EXPECT_TRUE(r.loop);
  EXPECT_FLOAT_EQ(r.volume, 0.5f);
  effects->Play();
  // A source that is muted beforehand starts at volume 0 straight away, without a separate volume
  // record, and still counts as playing.
  EXPECT_FLOAT_EQ(record().played()[1].volume, 0.0f);
  EXPECT_TRUE(effects->isPlaying());
}

TEST_F(AudioSourceTest, StopAllAndUnloadingClipsLeaveNothingPlaying) {
  speaker->clip = Clip("bgm", 1.0);
  speaker->loop = true;
  speaker->Play();
  AudioSystem::Get().StopAll();
  EXPECT_FALSE(speaker->isPlaying());
  EXPECT_EQ(record().events().back().kind, Kind::Stop);
  // A clip that goes away while playing (assets unloaded) plays out its length, then ends.
  speaker->clip = Resources::Load<AudioClip>("Audio/click");
  speaker->loop = false;
  speaker->Play();
  // Unlike the clips made by the fixture, this one belongs to Resources, so unloading destroys it
  // while its voice is active.
  Resources::UnloadUnusedAssets();
  EXPECT_FALSE(speaker->clip.alive());
  Frame(6);
  EXPECT_FALSE(speaker->isPlaying());
  // The ending is a Finish after six frames, the clip's 0.1 s, and not a Stop. The record still
  // knows the name of the unloaded clip.
  EXPECT_EQ(record().events().back().kind, Kind::Finish);
  EXPECT_EQ(record().events().back().clip, "click");
  speaker->Play();  // the clip is gone: nothing
  EXPECT_EQ(AudioSystem::Get().voiceCount(), 0);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// A long headless run plays sounds for hours: the records are a ring of the latest ones, and
// the count of all records lets a reader find what came since its last look.
TEST_F(AudioSourceTest, RecordsAreARingOfTheLatest) {
  AudioClip* tick = Clip("tick", 0.1);
  const std::size_t plays = NullAudioBackend::kRecordLimit + 100;
  // No frame runs in this loop, so no voice can finish and each call adds exactly one play record.
  for (std::size_t i = 0; i < plays; ++i)
    speaker->PlayOneShot(tick);
  // The 100 oldest records have been dropped, while recorded() goes on counting them.
  EXPECT_EQ(record().events().size(), NullAudioBackend::kRecordLimit);
  EXPECT_EQ(record().recorded(), plays);
  EXPECT_EQ(record().events().back().kind, Kind::Play);
  // Clearing also resets the total, so a reader that remembers an earlier count has to start again
  // from zero.
  record().Clear();
  EXPECT_EQ(record().recorded(), 0u);
}

}  // namespace
}  // namespace engine::testing
