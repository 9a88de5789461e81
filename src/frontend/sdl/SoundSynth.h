#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "art/IntroAnimation.h"

namespace quenvale {

// The game's sounds, made in code as mono 16-bit samples: a soft "pop" for taps on the roll, a "click" for
// buttons, a "chime" for rewards, a rising "purchase" jingle for the shop, and the intro's sound track
// ("intro", as long as the intro and following its picture). Pitch resamples the sound (2 =
// an octave up and half as long).
class SoundSynth {
 public:
  SoundSynth() = delete;

  static constexpr int kSampleRate = 44100;
  static constexpr const char* kPop = "pop";
  static constexpr const char* kClick = "click";
  static constexpr const char* kChime = "chime";
  static constexpr const char* kPurchase = "purchase";
  static constexpr const char* kIntro = IntroAnimation::kClip;

  static bool Knows(std::string_view clip);
  // The samples of a clip at a pitch (clamped to 0.25..4); empty for an unknown clip.
  static std::vector<std::int16_t> Synthesize(std::string_view clip, float pitch = 1.0f,
                                              int sampleRate = kSampleRate);
  // A complete RIFF/WAVE file holding the samples (mono, 16-bit PCM).
  static std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples,
                                           int sampleRate = kSampleRate);
};

}  // namespace quenvale
