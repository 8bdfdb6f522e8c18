// The SDL2_mixer back end without sound hardware: SDL's "dummy" driver opens a device that
// plays into nothing, and a driver that doesn't exist stands for a machine without a sound card.
#include "engine/audio/sdl_mixer_backend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/engine_fixture.h"
#include "engine/register_types.h"

namespace engine::testing {
namespace {

// Sets SDL_AUDIODRIVER for one test and puts back what was there.
class AudioDriverScope {
 public:
  explicit AudioDriverScope(const char* driver) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~AudioDriverScope() {
    if (saved_) {
      setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
  }
  AudioDriverScope(const AudioDriverScope&) = delete;
  AudioDriverScope& operator=(const AudioDriverScope&) = delete;

 private:
  std::optional<std::string> saved_;
};

class SdlMixerBackendTest : public EngineTest {
 protected:
  SdlMixerBackendTest() { engine::RegisterEngineTypes(); }
};

TEST_F(SdlMixerBackendTest, TheDummyDeviceOpensAndSourcesPlayThroughIt) {
  AudioDriverScope driver("dummy");
  LogCapture log;
  AudioSystem& audio = AudioSystem::Get();
  ASSERT_TRUE(audio.UseSdlMixer());
  EXPECT_EQ(audio.nullBackend(), nullptr);
  EXPECT_TRUE(audio.UseSdlMixer());  // already installed
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_NE(log.entries()[0].message.find("\"dummy\" driver"), std::string::npos);
  auto* sdl = dynamic_cast<SdlMixerBackend*>(&audio.backend());
  ASSERT_NE(sdl, nullptr);
  EXPECT_GT(sdl->frequency(), 0);

  // More voices than the mixer starts with: the channels grow, none is shared.
  auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->clip = Resources::Load<AudioClip>("Audio/tone");
  source->loop = true;
  source->Play();
  for (int i = 0; i < 20; ++i)
    source->PlayOneShot(Resources::Load<AudioClip>("Audio/click"), 0.5f);
  EXPECT_EQ(sdl->voiceCount(), 21);
  EXPECT_TRUE(sdl->IsSounding(1));  // the looping clip, whatever the device's pace
  source->Pause();
  EXPECT_FALSE(sdl->IsSounding(1));
  source->UnPause();
  EXPECT_TRUE(sdl->IsSounding(1));
  Frame(6);  // the clicks have run out in game time
  EXPECT_EQ(sdl->voiceCount(), 1);
  EXPECT_TRUE(source->isPlaying());
  Resources::UnloadUnusedAssets();  // the converted sound stays until its voice is over
  Frame();
  source->Stop();
  EXPECT_EQ(sdl->voiceCount(), 0);
  EXPECT_EQ(log.entries().size(), 1u);  // nothing went wrong on the way

  // SDL_mixer is process-wide: a second device for another runtime is refused.
  std::string error;
  EXPECT_EQ(SdlMixerBackend::Open(error), nullptr);
  EXPECT_NE(error.find("already open"), std::string::npos) << error;

  audio.UseNullBackend();
  EXPECT_NE(audio.nullBackend(), nullptr);
  auto again = SdlMixerBackend::Open(error);  // the device was closed with the back end
  EXPECT_NE(again, nullptr) << error;
}

TEST_F(SdlMixerBackendTest, WithoutASoundDeviceTheGameFallsBackToTheNullBackEnd) {
  AudioDriverScope driver("no-such-driver");
  LogCapture log;
  AudioSystem& audio = AudioSystem::Get();
  EXPECT_FALSE(audio.UseSdlMixer());
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
  EXPECT_NE(log.entries()[0].message.find("no sound device"), std::string::npos)
      << log.entries()[0].message;
  ASSERT_NE(audio.nullBackend(), nullptr);

  auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->clip = Resources::Load<AudioClip>("Audio/click");
  source->Play();
  EXPECT_EQ(audio.nullBackend()->played().size(), 1u);
  Frame(6);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace engine::testing
