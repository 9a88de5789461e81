/*
 * Checks synthesized sound by measuring it rather than comparing it with stored recordings. Clips
 * are requested by name as 16-bit samples, then judged by their count, which gives the duration,
 * and by their largest absolute value, which gives the loudness. The intro is measured in time
 * windows taken from the IntroAnimation constants, so changing those timings also moves what its
 * track must match. The WAV test needs no synthesis: it wraps four known samples and reads the
 * bytes back at fixed offsets.
 */
#include "frontend/sdl/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace quenvale {
namespace {

// Reads four bytes, lowest first, without a bounds check, so at + 3 must lie inside the vector.
// The top byte is cast before shifting because a value of 0x80 or more would not fit a signed int.
std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

TEST(SoundSynthTest, EveryClipIsShortAudibleAndNeverClips) {
  for (const char* clip : {SoundSynth::kPop, SoundSynth::kClick, SoundSynth::kChime, SoundSynth::kPurchase}) {
    SCOPED_TRACE(clip);
    const std::vector<std::int16_t> samples = SoundSynth::Synthesize(clip);
    // Fatal rather than EXPECT, because back() below is undefined on an empty vector.
    ASSERT_FALSE(samples.empty());
    // Fewer samples than the rate means less than one second.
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

// The intro's track lasts as long as the intro and follows its parts: loudest while the roll rolls and the
// sheets fly and when the bell rings at the white end, fading out by the last picture.
TEST(SoundSynthTest, TheIntroTrackFollowsTheIntro) {
  const std::vector<std::int16_t> samples = SoundSynth::Synthesize(SoundSynth::kIntro);
  const auto rate = static_cast<double>(SoundSynth::kSampleRate);
  EXPECT_NEAR(static_cast<double>(samples.size()) / rate, IntroAnimation::kLength, 0.01);
  // The loudest sample within a window of seconds.
  auto peak = [&](double from, double to) {
    int loudest = 0;
    // Seconds are truncated to sample indexes and the end is excluded. Indexing is unchecked, so a
    // window must lie within the clip.
    for (auto i = static_cast<std::size_t>(from * rate); i < static_cast<std::size_t>(to * rate); ++i)
      loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    return loudest;
  };
  EXPECT_GT(peak(IntroAnimation::kRollStart, IntroAnimation::kRollEnd), 8000);
  // Stopping 0.1 s before the white end keeps the bell from satisfying this check.
  EXPECT_GT(peak(IntroAnimation::kSheetsStart, IntroAnimation::kWhiteAt - 0.1), 8000);
  EXPECT_GT(peak(IntroAnimation::kWhiteAt, IntroAnimation::kWhiteAt + 0.3), 12000);
  EXPECT_LT(peak(0.0, 0.05), 3000) << "it starts softly";
  EXPECT_LT(peak(IntroAnimation::kLength - 0.05, IntroAnimation::kLength - 0.001), 2000) << "and fades out";
}

TEST(SoundSynthTest, PitchResamples) {
  const std::size_t normal = SoundSynth::Synthesize(SoundSynth::kPop, 1.0f).size();
  // Double pitch plays through the clip in half the samples; the tolerance of 2 allows for
  // rounding.
  EXPECT_NEAR(static_cast<double>(SoundSynth::Synthesize(SoundSynth::kPop, 2.0f).size()), normal / 2.0, 2.0);
  EXPECT_NEAR(static_cast<double>(SoundSynth::Synthesize(SoundSynth::kPop, 0.5f).size()), normal * 2.0, 2.0);
  // Out-of-range and broken pitches stay within bounds.
  EXPECT_EQ(SoundSynth::Synthesize(SoundSynth::kPop, 100.0f).size(),
            SoundSynth::Synthesize(SoundSynth::kPop, 4.0f).size());
  // NaN fails every ordered comparison, so a range clamp alone may not catch it; the length must
  // equal that at pitch 1.0.
  EXPECT_EQ(SoundSynth::Synthesize(SoundSynth::kPop, std::nanf("")).size(), normal);
}

TEST(SoundSynthTest, WavFileHasTheStandardHeader) {
  const std::vector<std::int16_t> samples = {0, 1000, -1000, 32767};
  const std::vector<std::uint8_t> wav = SoundSynth::MakeWav(samples, 22050);
  // 44 header bytes, then four samples of two bytes each.
  ASSERT_EQ(wav.size(), 44u + 8u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  // The RIFF size leaves out its own tag and size field: 52 - 8 = 44.
  EXPECT_EQ(Read32(wav, 4), wav.size() - 8);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(Read32(wav, 24), 22050u);
  // Bytes per second: 22050 samples of two bytes on one channel.
  EXPECT_EQ(Read32(wav, 28), 44100u);
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  EXPECT_EQ(Read32(wav, 40), 8u);
  // Sample 1 starts at 44 + 2 = 46, low byte first: 1000 is 0x03E8, so 0xE8 is here.
  EXPECT_EQ(wav[46], 1000 & 0xFF);
  // High byte of the last sample, 32767 or 0x7FFF, which occupies bytes 50 and 51.
  EXPECT_EQ(wav[51], 0x7F);
}

}  // namespace
}  // namespace quenvale
