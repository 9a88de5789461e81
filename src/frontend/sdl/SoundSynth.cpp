#include "frontend/sdl/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenvale {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kPeak = 0.6f;  // of full scale: leaves room when several sounds overlap

// A little white noise, repeatable.
float Noise(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
}

// The sound as a function of time in seconds (already pitched), with its length.
struct Voice {
  float seconds;
  float (*sample)(float t, std::uint32_t& noise);
};

// A bubble: a quick downward sweep with a soft attack.
float Pop(float t, std::uint32_t&) {
  // The phase of a tone falling from 1020 Hz towards 320 Hz.
  const float phase = kTwoPi * (320.0f * t + 700.0f * (1.0f - std::exp(-t * 45.0f)) / 45.0f);
  const float envelope = std::min(1.0f, t * 400.0f) * std::exp(-t * 38.0f);
  return std::sin(phase) * envelope;
}

// A short tick: a high ping over a burst of noise.
float Click(float t, std::uint32_t& noise) {
  const float envelope = std::min(1.0f, t * 2000.0f) * std::exp(-t * 260.0f);
  return (0.6f * std::sin(kTwoPi * 2200.0f * t) + 0.4f * Noise(noise)) * envelope;
}

// A small bell: two partials ringing out, the higher one dying sooner.
float Chime(float t, std::uint32_t&) {
  const float attack = std::min(1.0f, t * 300.0f);
  return attack * (0.65f * std::sin(kTwoPi * 1318.5f * t) * std::exp(-t * 4.5f) +
                   0.35f * std::sin(kTwoPi * 1975.5f * t) * std::exp(-t * 7.0f));
}

// A cash-register jingle: three plucked notes rising a major chord, each ringing into the next, over a
// short coin-like shimmer at the start.
float Purchase(float t, std::uint32_t& noise) {
  constexpr float kNotes[] = {1046.5f, 1318.5f, 1568.0f};
  constexpr float kStep = 0.075f;
  float sum = 0.0f;
  for (int n = 0; n < 3; ++n) {
    const float local = t - kStep * static_cast<float>(n);
    if (local < 0.0f)
      continue;
    const float envelope = std::min(1.0f, local * 500.0f) * std::exp(-local * (n == 2 ? 5.0f : 11.0f));
    sum += envelope *
           (0.7f * std::sin(kTwoPi * kNotes[n] * local) + 0.3f * std::sin(kTwoPi * 2.0f * kNotes[n] * local));
  }
  sum += 0.25f * Noise(noise) * std::exp(-t * 70.0f);
  return sum;
}

// Noise smoothed between random values at rate per second: a rustle whose brightness the rate sets.
float SmoothNoise(float t, float rate, std::uint32_t seed) {
  auto value = [seed](std::int64_t i) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ seed * 2246822519u;
    h = (h ^ (h >> 15)) * 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFFF) / 8388608.0f - 1.0f;
  };
  const float x = t * rate;
  const auto i = static_cast<std::int64_t>(std::floor(x));
  const float f = x - static_cast<float>(i);
  const float s = f * f * (3.0f - 2.0f * f);
  return value(i) + (value(i + 1) - value(i)) * s;
}

// The intro's track: a warm chord under it all, plucked notes climbing while the roll rolls down with the
// rustle of its paper, a flap for every sheet that tears off, and a bell as the screen turns white.
float Intro(float t, std::uint32_t&) {
  using Clip = IntroAnimation;
  const float length = static_cast<float>(Clip::kLength);
  float sum = 0.0f;

  const float pad = std::min(1.0f, t / 0.5f) * std::clamp((length - t) / 0.9f, 0.0f, 1.0f);
  for (float hz : {261.63f, 329.63f, 392.0f})
    sum += 0.08f * pad * std::sin(kTwoPi * hz * t) * (1.0f + 0.15f * std::sin(kTwoPi * 0.7f * t));

  const auto rollStart = static_cast<float>(Clip::kRollStart);
  const auto rollEnd = static_cast<float>(Clip::kRollEnd);
  if (t > rollStart && t < rollEnd) {
    const float u = (t - rollStart) / (rollEnd - rollStart);
    sum += 0.22f * std::sin(std::numbers::pi_v<float> * u) * SmoothNoise(t, 1800.0f, 7u);
  }
  constexpr float kPlucks[] = {523.25f, 587.33f, 659.25f, 783.99f, 880.0f, 1046.5f, 1174.66f, 1318.5f};
  constexpr float kPluckStep = 0.19f;
  for (int n = 0; n < 8; ++n) {
    const float local = t - rollStart - kPluckStep * static_cast<float>(n);
    if (local > 0.0f && local < 1.0f)
      sum += 0.16f * std::min(1.0f, local * 400.0f) * std::exp(-local * 9.0f) *
             std::sin(kTwoPi * kPlucks[n] * local);
  }

  for (int sheet = 0; sheet < Clip::kSheetCount; ++sheet) {
    const float local = t - static_cast<float>(Clip::kSheetsStart + sheet * Clip::kSheetStep);
    if (local > 0.0f && local < 0.25f)
      sum += 0.3f * std::min(1.0f, local * 600.0f) * std::exp(-local * 30.0f) *
             SmoothNoise(t, 5200.0f, 11u + static_cast<std::uint32_t>(sheet));
  }

  const float bell = t - static_cast<float>(Clip::kWhiteAt) + 0.05f;
  if (bell > 0.0f) {
    const float fade = std::clamp((length - t) / 0.3f, 0.0f, 1.0f);
    sum += fade * std::min(1.0f, bell * 300.0f) *
           (0.3f * std::sin(kTwoPi * 1046.5f * bell) * std::exp(-bell * 2.5f) +
            0.2f * std::sin(kTwoPi * 1568.0f * bell) * std::exp(-bell * 3.5f) +
            0.1f * std::sin(kTwoPi * 2093.0f * bell) * std::exp(-bell * 5.0f));
  }
  return sum;
}

bool Find(std::string_view clip, Voice& voice) {
  if (clip == SoundSynth::kPop)
    voice = {0.16f, Pop};
  else if (clip == SoundSynth::kClick)
    voice = {0.05f, Click};
  else if (clip == SoundSynth::kChime)
    voice = {0.9f, Chime};
  else if (clip == SoundSynth::kPurchase)
    voice = {0.7f, Purchase};
  else if (clip == SoundSynth::kIntro)
    voice = {static_cast<float>(IntroAnimation::kLength), Intro};
  else
    return false;
  return true;
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool SoundSynth::Knows(std::string_view clip) {
  Voice voice;
  return Find(clip, voice);
}

std::vector<std::int16_t> SoundSynth::Synthesize(std::string_view clip, float pitch, int sampleRate) {
  Voice voice;
  if (!Find(clip, voice) || sampleRate <= 0)
    return {};
  pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, 0.25f, 4.0f);
  const auto count = static_cast<std::size_t>(voice.seconds / pitch * static_cast<float>(sampleRate));
  std::vector<float> wave(count);
  std::uint32_t noise = 12345u;
  float loudest = 1e-6f;
  for (std::size_t i = 0; i < count; ++i) {
    // Played faster by the pitch: the sound's own time runs pitch times as fast.
    const float t = static_cast<float>(i) / static_cast<float>(sampleRate) * pitch;
    wave[i] = voice.sample(t, noise);
    loudest = std::max(loudest, std::abs(wave[i]));
  }
  // A few milliseconds of fade at the end, so the cut never clicks.
  const std::size_t fade = std::min(count, static_cast<std::size_t>(sampleRate / 200));
  for (std::size_t i = 0; i < fade; ++i)
    wave[count - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i)
    samples[i] = static_cast<std::int16_t>(std::lround(wave[i] / loudest * kPeak * 32767.0f));
  return samples;
}

std::vector<std::uint8_t> SoundSynth::MakeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> wav;
  wav.reserve(44 + dataBytes);
  for (char c : std::string_view("RIFF"))
    wav.push_back(static_cast<std::uint8_t>(c));
  PutLittleEndian(wav, 36 + dataBytes, 4);
  for (char c : std::string_view("WAVEfmt "))
    wav.push_back(static_cast<std::uint8_t>(c));
  PutLittleEndian(wav, 16, 4);  // size of the format chunk
  PutLittleEndian(wav, 1, 2);   // PCM
  PutLittleEndian(wav, 1, 2);   // mono
  PutLittleEndian(wav, static_cast<std::uint32_t>(sampleRate), 4);
  PutLittleEndian(wav, static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes per second
  PutLittleEndian(wav, 2, 2);                                           // bytes per frame
  PutLittleEndian(wav, 16, 2);                                          // bits per sample
  for (char c : std::string_view("data"))
    wav.push_back(static_cast<std::uint8_t>(c));
  PutLittleEndian(wav, dataBytes, 4);
  for (std::int16_t s : samples)
    PutLittleEndian(wav, static_cast<std::uint16_t>(s), 2);
  return wav;
}

}  // namespace quenvale
