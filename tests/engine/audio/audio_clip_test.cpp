// Clips: decoding WAV and OGG files, sample conversion, refusing broken files.
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/engine_fixture.h"
#include "engine/register_types.h"

namespace engine::testing {
namespace {

// Registers the engine types before each test, so that Resources can load clips by type and path.
// The tests that build WAV bytes in memory hand them straight to Decode.
class AudioClipTest : public EngineTest {
 protected:
  AudioClipTest() { engine::RegisterEngineTypes(); }
};

// A minimal RIFF/WAVE file: one "fmt " chunk and one "data" chunk.
std::vector<std::uint8_t> Wav(std::uint16_t formatTag, std::uint16_t bits, std::uint16_t channels,
                              std::uint32_t rate, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out;
  auto put = [&out](std::uint32_t v, int bytes) {
    // WAV numbers are little-endian, so the lowest byte goes first: 8000 is 0x1F40 and, as four
    // bytes, becomes 40 1F 00 00.
    for (int i = 0; i < bytes; ++i)
      out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // Exactly four characters are copied, without the terminating zero. The blank in "fmt " is
  // therefore part of the tag.
  auto tag = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
  // Bytes in one frame across all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
  const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
  tag("RIFF");
  // The RIFF size leaves out the first 8 bytes of the file. The 36 is made up of 4 for "WAVE", 24
  // for the whole format chunk and 8 for the data chunk's header, so 8 bytes of sound give 44.
  put(static_cast<std::uint32_t>(36 + data.size()), 4);
  tag("WAVE");
  tag("fmt ");
  // The length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  put(16, 4);
  put(formatTag, 2);
  put(channels, 2);
  put(rate, 4);
  // Bytes per second: 8000 frames of 4 bytes make 32000.
  put(rate * block, 4);
  put(block, 2);
  put(bits, 2);
  tag("data");
  put(static_cast<std::uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Copies the values as they lie in memory. The result matches the WAV byte order only on a
// little-endian machine, and T must be a type that may be copied byte by byte.
template <class T>
std::vector<std::uint8_t> Bytes(const std::vector<T>& values) {
  std::vector<std::uint8_t> out(values.size() * sizeof(T));
  std::memcpy(out.data(), values.data(), out.size());
  return out;
}

TEST_F(AudioClipTest, WavAndOggFilesLoadWithTheirLengthAndNamedAfterTheFile) {
  struct Case {
    const char* path;
    const char* name;
    double length;
    int channels;
    int frequency;
  };
  const Case cases[] = {{"Audio/click", "click", 0.1, 1, 22050},
                        {"Audio/tone", "tone", 0.25, 2, 44100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    AudioClip* clip = Resources::Load<AudioClip>(c.path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_EQ(clip->resourcePath(), c.path);
    EXPECT_NEAR(clip->lengthAsDouble(), c.length, 1e-3);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.frequency);
    // samples() counts frames, while data() holds one value per channel for each frame. A quarter
    // second of stereo at 44100 Hz is 11025 frames and 22050 values.
    EXPECT_EQ(clip->data().size(),
              static_cast<std::size_t>(clip->samples()) * static_cast<std::size_t>(c.channels));
    // The files hold sine tones at about full scale, not silence.
    std::int16_t peak = 0;
    // Only positive values can raise the peak, which is enough for a sine tone.
    for (std::int16_t s : clip->data())
      peak = std::max<std::int16_t>(peak, s);
    EXPECT_GT(peak, 16000);
    EXPECT_EQ(Resources::Load<AudioClip>(c.path), clip);  // cached
  }
}

TEST_F(AudioClipTest, WavEncodingsBecomeSixteenBitSamples) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    std::vector<std::int16_t> samples;
  };
  // Format tag 1 means integer samples and 3 means floats. Unsigned 8-bit sound is centred on 128,
  // so 255 becomes (255 - 128) * 256 = 32512 and 0 becomes -32768. A float is scaled by 32767, so
  // 0.5 lands at 16383.5.
  const Case cases[] = {
      {"16-bit stereo",
       Wav(1, 16, 2, 8000, Bytes<std::int16_t>({1000, -1000, 32767, -32768})),
       {1000, -1000, 32767, -32768}},
      {"8-bit unsigned", Wav(1, 8, 1, 8000, {128, 255, 0}), {0, 32512, -32768}},
      {"32-bit float", Wav(3, 32, 1, 8000, Bytes<float>({0.0f, 0.5f, -1.0f})), {0, 16383, -32767}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto clip = AudioClip::Decode(c.file, error);
    ASSERT_NE(clip, nullptr) << error;
    ASSERT_EQ(clip->data().size(), c.samples.size());
    // A difference of one step is allowed, because decoders may round a value such as 16383.5
    // either way.
    for (std::size_t i = 0; i < c.samples.size(); ++i)
      EXPECT_NEAR(clip->data()[i], c.samples[i], 1) << i;
    EXPECT_EQ(clip->frequency(), 8000);
    // Values are divided by channels first, then by rate: four stereo values are two frames, or
    // 0.00025 s.
    EXPECT_DOUBLE_EQ(clip->lengthAsDouble(),
                     static_cast<double>(c.samples.size()) / clip->channels() / 8000.0);
  }
}

TEST_F(AudioClipTest, BrokenFilesAreRefusedWithTheFileAndTheReason) {
  LogCapture log;
  EXPECT_EQ(Resources::Load<AudioClip>("Audio/broken"), nullptr);  // broken.wav comes first
  // There is a broken.ogg beside the WAV file, yet only one error is logged: a WAV that fails to
  // decode ends the search and the OGG is not tried.
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
  EXPECT_NE(log.entries()[0].message.find("Audio/broken.wav: not a readable WAV file"),
            std::string::npos)
      << log.entries()[0].message;
  EXPECT_EQ(Resources::Load<AudioClip>("Audio/missing"), nullptr);  // absent: none, quietly
  EXPECT_EQ(log.entries().size(), 1u);

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  std::string ogg_head;
  {
    std::string error;
    const std::string file = Fixture("resources/Audio/broken.ogg");
    // The OGG file is opened directly, since loading by resource path would stop at the WAV of the
    // same name.
    EXPECT_EQ(AudioClip::LoadFile(file, error), nullptr);
    ogg_head = error;
  }
  // Each reason shows how far decoding got. The text has no known signature and is refused
  // outright, while the damaged OGG starts with "OggS", is taken for an OGG file and fails in
  // decoding.
  const Case cases[] = {
      {"empty", {}, "the file is empty"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "neither a WAV nor an OGG Vorbis file"},
      {"no channels", Wav(1, 16, 0, 8000, {0, 0}), "not a readable WAV file"},
      {"damaged ogg", {'O', 'g', 'g', 'S', 0, 2, 1, 2, 3}, "not a readable OGG Vorbis file"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AudioClip::Decode(c.bytes, error), nullptr) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  EXPECT_NE(ogg_head.find("not a readable OGG Vorbis file"), std::string::npos) << ogg_head;
}

TEST_F(AudioClipTest, MadeClipsCheckTheirShape) {
  std::string error;
  // 500 values over two channels are 250 frames, which last 0.25 s at 1000 Hz.
  auto clip = AudioClip::Create("beep", 2, 1000, std::vector<std::int16_t>(500, 7), error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->name(), "beep");
  EXPECT_EQ(clip->samples(), 250);
  EXPECT_FLOAT_EQ(clip->length(), 0.25f);
  // Three values cannot be shared out between two channels without leaving half a frame.
  EXPECT_EQ(AudioClip::Create("x", 2, 1000, std::vector<std::int16_t>(3), error), nullptr);
  EXPECT_NE(error.find("whole frames"), std::string::npos) << error;
  // A rate or channel count of zero is refused even with no samples, since a length could not be
  // worked out from it.
  EXPECT_EQ(AudioClip::Create("x", 1, 0, {}, error), nullptr);
  EXPECT_EQ(AudioClip::Create("x", 0, 1000, {}, error), nullptr);
}

}  // namespace
}  // namespace engine::testing
