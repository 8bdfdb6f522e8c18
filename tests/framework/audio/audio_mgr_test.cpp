// The sound service on the shipped content: the template and every clip, the switch encoding,
// effect playback and its callbacks, loops, UpdateState, lookups and the clip registries. The
// null audio back end records what the player would hear.
#include "framework/audio/audio_mgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/storage/player_prefs.h"
#include "framework/register_types.h"
#include "game_data/game_data.h"

namespace {

using engine::AudioRecord;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every clip name the game asks for, plus the drag tool's loop and the two tracks.
const std::vector<std::string> kClipNames = {
    "gamebg", "lvBg",   "btn",      "drag",     "dragLoop", "success",  "fail", "挖土",
    "捧土",   "冲马桶", "卷起地毯", "拾取道具", "放置物品", "开牢房门", "buy"};

class AudioMgrTest : public ::testing::Test {
 protected:
  AudioMgrTest() {
    engine::PlayerPrefs::Install(nullptr);  // a fresh in-memory store: both channels on
    RegisterFrameworkTypes();
    AudioMgr::releaseAllAsset();
  }
  ~AudioMgrTest() override {
    AudioMgr::releaseAllAsset();
    rt.reset();
    engine::PlayerPrefs::Install(nullptr);
  }

  // The service as the start scene holds it; Start runs with the first frame.
  AudioMgr* Place() {
    engine::GameObject* tpl = engine::Resources::Load<engine::GameObject>("Services/AudioMgr");
    EXPECT_NE(tpl, nullptr);
    return engine::Instantiate(tpl)->GetComponent<AudioMgr>();
  }
  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }
  engine::NullAudioBackend& rec() { return *engine::AudioSystem::Get().nullBackend(); }
  // "source:clip" of every voice sounding now; "+loop" when it loops.
  std::vector<std::string> Sounding() {
    std::vector<std::string> out;
    for (const AudioRecord& r : rec().playing()) {
      out.push_back(r.source + ":" + r.clip + (r.loop ? "+loop" : ""));
    }
    return out;
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
};

// --- the shipped template and clips ---

TEST_F(AudioMgrTest, EveryShippedClipLoadsUnderItsNameWithALength) {
  AudioMgr* mgr = Place();
  ASSERT_EQ(mgr->ClipList.size(), kClipNames.size());
  for (std::size_t i = 0; i < kClipNames.size(); ++i) {
    engine::AudioClip* clip = mgr->GetAudioClip(kClipNames[i]);
    ASSERT_NE(clip, nullptr) << kClipNames[i];
    EXPECT_EQ(clip->name(), kClipNames[i]);
    EXPECT_GT(clip->length(), 0.05f) << kClipNames[i];
  }
  // Effects are short; the two tracks are long enough to loop gently.
  EXPECT_LT(mgr->GetAudioClip("btn")->length(), 0.5f);
  EXPECT_GE(mgr->GetAudioClip("gamebg")->length(), 20.0f);
  EXPECT_GE(mgr->GetAudioClip("lvBg")->length(), 20.0f);
}

TEST_F(AudioMgrTest, StartsTheHomeMusicOnALoopingChannelAndSurvivesSceneChanges) {
  AudioMgr* mgr = Place();
  EXPECT_EQ(mgr->gameObject()->scene(), rt->scenes().persistentScene());
  EXPECT_FLOAT_EQ(mgr->audioPlayer->volume, 1.0f);
  EXPECT_FLOAT_EQ(mgr->musicPlayer->volume, 0.5f);
  EXPECT_THAT(Sounding(), IsEmpty());  // Start comes with the first frame
  Frame();
  EXPECT_THAT(Sounding(), ElementsAre("musicPlayer:gamebg+loop"));
  EXPECT_FLOAT_EQ(rec().playing()[0].volume, 0.5f);
  mgr->playMusic("lvBg");
  EXPECT_THAT(Sounding(), ElementsAre("musicPlayer:lvBg+loop"));
}

TEST_F(AudioMgrTest, AServiceMadeOnDemandMakesItsOwnChannels) {
  AudioMgr* mgr = AudioMgr::Instance();
  ASSERT_TRUE(mgr->audioPlayer.alive());
  ASSERT_TRUE(mgr->musicPlayer.alive());
  EXPECT_TRUE(mgr->musicPlayer->loop);
  EXPECT_FALSE(mgr->audioPlayer->loop);
  Frame();  // "gamebg" is not in its empty list: silence, no failure
  mgr->Play("btn");
  EXPECT_THAT(Sounding(), IsEmpty());
  EXPECT_EQ(AudioMgr::Instance(), mgr);
}

// --- switches ---

TEST_F(AudioMgrTest, StoredZeroMeansOnAnyOtherValueMeansOff) {
  struct Case {
    int sound, music;
    bool aisOn, misOn;
  };
  for (const Case c : {Case{0, 0, true, true}, Case{1, 0, false, true}, Case{0, 1, true, false},
                       Case{2, -1, false, false}}) {
    rt.reset();  // one runtime at a time
    rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
    GameData::SetSoundOn(c.sound);
    GameData::SetMusicOn(c.music);
    AudioMgr* mgr = Place();
    EXPECT_EQ(mgr->aisOn, c.aisOn) << c.sound;
    EXPECT_EQ(mgr->misOn, c.misOn) << c.music;
    Frame();
    mgr->Play("btn");
    EXPECT_EQ(Sounding().size(), (c.aisOn ? 1u : 0u) + (c.misOn ? 1u : 0u)) << c.sound << c.music;
  }
}

TEST_F(AudioMgrTest, UpdateStateAppliesTheSwitchesToBothChannels) {
  GameData::SetMusicOn(1);
  AudioMgr* mgr = Place();
  Frame();
  mgr->playMusic("lvBg");  // music off: ignored, not queued
  EXPECT_THAT(Sounding(), IsEmpty());

  GameData::SetMusicOn(0);
  mgr->UpdateState();  // no track was ever set: still silence
  EXPECT_TRUE(mgr->misOn);
  EXPECT_THAT(Sounding(), IsEmpty());
  mgr->playMusic("lvBg");
  mgr->Play("btn");
  EXPECT_THAT(Sounding(), ElementsAre("musicPlayer:lvBg+loop", "audioPlayer:btn"));

  Frame(30);  // "btn" has ended
  GameData::SetSoundOn(1);
  mgr->UpdateState();
  EXPECT_THAT(Sounding(), ElementsAre("musicPlayer:lvBg+loop"));
  rec().Clear();
  GameData::SetSoundOn(0);
  mgr->UpdateState();  // effects back on: the last effect replays, the music restarts
  EXPECT_THAT(Sounding(), ElementsAre("audioPlayer:btn", "musicPlayer:lvBg+loop"));
  EXPECT_EQ(rec().played().size(), 2u);

  GameData::SetMusicOn(1);
  mgr->UpdateState();
  mgr->stopMusic();  // music off: nothing to do
  EXPECT_THAT(Sounding(), ElementsAre("audioPlayer:btn"));
}

// --- effects ---

TEST_F(AudioMgrTest, EffectsOffNeitherPlaysNorEverRunsTheCallback) {
  GameData::SetSoundOn(1);
  AudioMgr* mgr = Place();
  int runs = 0;
  mgr->Play("btn", [&] { ++runs; });
  mgr->Play("no such clip", [&] { ++runs; });
  mgr->Play(0, [&] { ++runs; });
  mgr->PlayLoop("dragLoop");
  rt->StepSeconds(3.0);
  EXPECT_EQ(runs, 0);
  for (const AudioRecord& r : rec().played())
    EXPECT_NE(r.source, "audioPlayer");
}

TEST_F(AudioMgrTest, CallbackRunsOnceTheClipHasPlayedOrAtOnceForAnUnknownClip) {
  AudioMgr* mgr = Place();
  Frame();
  const double length = mgr->GetAudioClip("success")->lengthAsDouble();
  int done = 0;
  mgr->Play("success", [&] { ++done; });
  rt->StepSeconds(length - 0.05);
  EXPECT_EQ(done, 0);
  rt->StepSeconds(0.1);
  EXPECT_EQ(done, 1);

  // Nothing to wait for: the callback runs in the call, and an effect that plays goes on.
  mgr->Play("冲马桶");
  int unknown = 0;
  mgr->Play("no such clip", [&] { ++unknown; });
  EXPECT_EQ(unknown, 1);
  mgr->Play(static_cast<engine::AudioClip*>(nullptr), [&] { ++unknown; });
  mgr->Play(99, [&] { ++unknown; });
  EXPECT_EQ(unknown, 3);
  EXPECT_THAT(Sounding(), ElementsAre("musicPlayer:gamebg+loop", "audioPlayer:冲马桶"));
  rt->StepSeconds(5.0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(unknown, 3);
}

TEST_F(AudioMgrTest, OneEffectAtATimeTheLaterRequestWins) {
  AudioMgr* mgr = Place();
  Frame();
  mgr->Play("挖土");
  mgr->Play("拾取道具");
  EXPECT_THAT(Sounding(), ElementsAre("musicPlayer:gamebg+loop", "audioPlayer:拾取道具"));
  mgr->Play(mgr->GetAudioClip("buy"));
  mgr->Play(2);  // "btn" by index
  EXPECT_THAT(Sounding(), ElementsAre("musicPlayer:gamebg+loop", "audioPlayer:btn"));
}

TEST_F(AudioMgrTest, LoopsStopOnlyWhileTheirClipIsTheChannelsClip) {
  AudioMgr* mgr = Place();
  Frame();
  rec().Clear();
  mgr->PlayLoop("dragLoop");
  EXPECT_THAT(Sounding(), ElementsAre("musicPlayer:gamebg+loop", "audioPlayer:dragLoop+loop"));

  mgr->PlayStopLoop("drag");  // another clip: untouched
  mgr->PlayStopLoop("nope");
  EXPECT_THAT(Sounding(), ElementsAre("musicPlayer:gamebg+loop", "audioPlayer:dragLoop+loop"));

  mgr->PlayStopLoop("dragLoop");
  EXPECT_THAT(Sounding(), ElementsAre("musicPlayer:gamebg+loop"));
  EXPECT_FALSE(mgr->audioPlayer->loop);
  EXPECT_FALSE(mgr->audioPlayer->clip.alive());

  // A plain effect over a loop keeps the loop flag: "btn" repeats, and the loop's stop no longer
  // matches the channel's clip.
  mgr->PlayLoop("dragLoop");
  mgr->Play("btn");
  mgr->PlayStopLoop("dragLoop");
  EXPECT_THAT(Sounding(), ElementsAre("musicPlayer:gamebg+loop", "audioPlayer:btn+loop"));
}

TEST_F(AudioMgrTest, LookupIsExactAndIndicesOutsideTheListAnswerNone) {
  AudioMgr* mgr = Place();
  EXPECT_EQ(mgr->GetAudioClip("Btn"), nullptr);
  EXPECT_EQ(mgr->GetAudioClip(""), nullptr);
  EXPECT_EQ(mgr->GetAudioClip(0)->name(), "gamebg");
  EXPECT_EQ(mgr->GetAudioClip(-1), nullptr);
  EXPECT_EQ(mgr->GetAudioClip(static_cast<int>(kClipNames.size())), nullptr);
  mgr->playMusic(-1);  // an unknown track leaves the music channel stopped
  mgr->playMusic("nope");
  EXPECT_THAT(Sounding(), IsEmpty());
  mgr->playMusic(1);
  EXPECT_THAT(Sounding(), ElementsAre("musicPlayer:lvBg+loop"));
}

// --- registries ---

TEST_F(AudioMgrTest, LoadAudioClipFillsTheSelectedRegistryByClipName) {
  int done = 0;
  AudioMgr::loadAudioClip("Audio", AudioMgr::Audio, [&] { ++done; });
  AudioMgr::loadAudioClip("Bgm", AudioMgr::Bgm, [&] { ++done; });
  EXPECT_EQ(done, 2);
  EXPECT_EQ(AudioMgr::audioMap.size(), kClipNames.size() - 2);
  EXPECT_EQ(AudioMgr::bgmMap.size(), 2u);
  EXPECT_EQ(AudioMgr::get("lvBg", AudioMgr::bgmMap)->name(), "lvBg");
  EXPECT_EQ(AudioMgr::get("挖土", AudioMgr::audioMap)->name(), "挖土");

  // Other selectors (the folder names, an empty one) store nothing but still call back.
  AudioMgr::releaseAllAsset();
  for (const char* selector : {"", "bgm", "audios", "audio"}) {
    AudioMgr::loadAudioClip(selector, AudioMgr::Audio, [&] { ++done; });
  }
  EXPECT_EQ(done, 6);
  EXPECT_THAT(AudioMgr::audioMap, IsEmpty());
  EXPECT_THAT(AudioMgr::bgmMap, IsEmpty());
  AudioMgr::loadAudioClip("Audio", "no/such/folder");  // no callback, nothing found: fine
  EXPECT_THAT(AudioMgr::audioMap, IsEmpty());
}

TEST_F(AudioMgrTest, RegistriesKeepTheFirstEntryAndLogTheirMisses) {
  AudioMgr* mgr = Place();
  engine::AudioClip* btn = mgr->GetAudioClip("btn");
  engine::AudioClip* buy = mgr->GetAudioClip("buy");
  engine::LogCapture log;

  AudioMgr::set("click", btn, AudioMgr::audioMap);
  AudioMgr::set("click", buy, AudioMgr::audioMap);
  EXPECT_EQ(log.Count("存入失败,资源已存在!"), 1);
  EXPECT_EQ(AudioMgr::get("click", AudioMgr::audioMap), btn);
  EXPECT_EQ(AudioMgr::get("click", AudioMgr::bgmMap), nullptr);  // maps are separate
  EXPECT_EQ(log.Count("取出失败,资源不存在!"), 1);

  log.Clear();
  AudioMgr::releaseAsset("missing", AudioMgr::audioMap);
  EXPECT_THAT(log.entries(), IsEmpty());
  AudioMgr::releaseAsset("click", AudioMgr::audioMap);
  EXPECT_TRUE(log.Contains("release asset with click"));
  EXPECT_THAT(AudioMgr::audioMap, IsEmpty());

  AudioMgr::set("a", btn, AudioMgr::audioMap);
  AudioMgr::set("b", buy, AudioMgr::bgmMap);
  AudioMgr::releaseAllAsset();
  EXPECT_THAT(AudioMgr::audioMap, IsEmpty());
  EXPECT_THAT(AudioMgr::bgmMap, IsEmpty());
  EXPECT_NE(mgr->GetAudioClip("btn"), nullptr);  // clips are not unloaded
}

}  // namespace
