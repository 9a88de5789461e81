#include "frontend/sdl/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace quenvale {
namespace {

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

TEST(SoundSynthTest, EveryClipIsShortAudibleAndNeverClips) {
  for (const char* clip : {SoundSynth::kPop, SoundSynth::kClick, SoundSynth::kChime, SoundSynth::kPurchase}) {
    SCOPED_TRACE(clip);
    const std::vector<std::int16_t> samples = SoundSynth::Synthesize(clip);
    ASSERT_FALSE(samples.empty());
    EXPECT_LT(samples.size(), static_cast<std::size_t>(SoundSynth::kSampleRate));
    int loudest = 0;
    for (std::int16_t s : samples)
      loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    EXPECT_GT(loudest, 10000);
    EXPECT_LT(loudest, 32000);
    EXPECT_LT(std::abs(static_cast<int>(samples.back())), 100) << "ends faded out";
  }
  EXPECT_TRUE(SoundSynth::Synthesize("trumpet").empty());
  EXPECT_FALSE(SoundSynth::Knows("trumpet"));
}

TEST(SoundSynthTest, PitchResamples) {
  const std::size_t normal = SoundSynth::Synthesize(SoundSynth::kPop, 1.0f).size();
  EXPECT_NEAR(static_cast<double>(SoundSynth::Synthesize(SoundSynth::kPop, 2.0f).size()), normal / 2.0, 2.0);
  EXPECT_NEAR(static_cast<double>(SoundSynth::Synthesize(SoundSynth::kPop, 0.5f).size()), normal * 2.0, 2.0);
  // Out-of-range and broken pitches stay within bounds.
  EXPECT_EQ(SoundSynth::Synthesize(SoundSynth::kPop, 100.0f).size(),
            SoundSynth::Synthesize(SoundSynth::kPop, 4.0f).size());
  EXPECT_EQ(SoundSynth::Synthesize(SoundSynth::kPop, std::nanf("")).size(), normal);
}

TEST(SoundSynthTest, WavFileHasTheStandardHeader) {
  const std::vector<std::int16_t> samples = {0, 1000, -1000, 32767};
  const std::vector<std::uint8_t> wav = SoundSynth::MakeWav(samples, 22050);
  ASSERT_EQ(wav.size(), 44u + 8u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(Read32(wav, 4), wav.size() - 8);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(Read32(wav, 24), 22050u);
  EXPECT_EQ(Read32(wav, 28), 44100u);
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  EXPECT_EQ(Read32(wav, 40), 8u);
  EXPECT_EQ(wav[46], 1000 & 0xFF);
  EXPECT_EQ(wav[51], 0x7F);
}

}  // namespace
}  // namespace quenvale
