/*
 * Checks which sounds count as playing for a source. A source is known only by its address, so two
 * plain ints stand for two of them, and their values do not matter. Tests that need a device skip
 * when none opens; the last one forces that state and expects every call to do nothing.
 */
#include "frontend/sdl/SdlAudioOutput.h"

#include <gtest/gtest.h>

namespace quenvale {
namespace {

// SDL's "dummy" sound driver plays into nothing, in real time, so voices start and end as on a device.
class SdlAudioOutputTest : public testing::Test {
 protected:
  SdlAudioOutputTest() {
    // The override priority also beats a driver set in the environment. It has to be in place
    // before the output opens its device.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    audio = std::make_unique<SdlAudioOutput>();
  }
  std::unique_ptr<SdlAudioOutput> audio;
  int sourceA = 0;
  int sourceB = 0;
};

TEST_F(SdlAudioOutputTest, EachSourceHasOneMainVoice) {
  if (!audio->available())
    GTEST_SKIP() << "no sound here";
  audio->Play("chime", 1.0f, 1.0f, true, &sourceA);
  EXPECT_TRUE(audio->IsPlaying(&sourceA));
  EXPECT_FALSE(audio->IsPlaying(&sourceB));
  audio->Play("pop", 1.0f, 1.5f, true, &sourceA);  // replaces the first
  EXPECT_TRUE(audio->IsPlaying(&sourceA));
  audio->PlayOneShot("click", 1.0f, 1.0f, &sourceB);
  EXPECT_FALSE(audio->IsPlaying(&sourceB)) << "one-shots are not the main voice";
  audio->SetVolume(&sourceA, 0.5f);
  audio->Stop(&sourceA);
  EXPECT_FALSE(audio->IsPlaying(&sourceA));
}

TEST_F(SdlAudioOutputTest, MutedAndUnknownSoundsDoNotStart) {
  if (!audio->available())
    GTEST_SKIP() << "no sound here";
  // A volume of zero starts no voice at all, so IsPlaying stays false even for a known sound.
  audio->Play("chime", 0.0f, 1.0f, true, &sourceA);
  EXPECT_FALSE(audio->IsPlaying(&sourceA));
  audio->Play("trumpet", 1.0f, 1.0f, true, &sourceA);
  EXPECT_FALSE(audio->IsPlaying(&sourceA));
  audio->Play("file:/nonexistent.wav", 1.0f, 1.0f, true, &sourceA);
  EXPECT_FALSE(audio->IsPlaying(&sourceA));
}

TEST(SdlAudioOutputSilentTest, WithoutADeviceEverythingIsQuiet) {
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
  SdlAudioOutput audio;
  EXPECT_FALSE(audio.available());
  int source = 0;
  audio.Play("chime", 1.0f, 1.0f, true, &source);
  audio.PlayOneShot("pop", 1.0f, 1.0f, &source);
  EXPECT_FALSE(audio.IsPlaying(&source));
  audio.Stop(&source);
  // Hints hold for the whole process, so the working driver is put back for whatever runs next.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
}

}  // namespace
}  // namespace quenvale
