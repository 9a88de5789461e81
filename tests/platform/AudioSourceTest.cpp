/*
 * Checks what an AudioSource asks of the engine's IAudioOutput service and when it reports that it
 * is playing. An output that writes down its calls is registered for one test and left out for the
 * other.
 */
#include "platform/audio/AudioSource.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiTestFixture.h"

namespace quenvale {
namespace {

using ::testing::ElementsAre;

class RecordingOutput : public IAudioOutput {
 public:
  void Play(const std::string& clip, float volume, float pitch, bool loop, void*) override {
    // std::to_string prints a float with six decimals, so a volume of 0.25 is recorded as
    // 0.250000.
    calls.push_back("play " + clip + " " + std::to_string(volume) + " " + std::to_string(pitch) +
                    (loop ? " loop" : ""));
    playing = true;
  }
  void PlayOneShot(const std::string& clip, float volume, float, void*) override {
    calls.push_back("shot " + clip + " " + std::to_string(volume));
  }
  void Stop(void*) override {
    calls.push_back("stop");
    playing = false;
  }
  bool IsPlaying(const void*) const override { return playing; }
  void SetVolume(void*, float volume) override { calls.push_back("volume " + std::to_string(volume)); }

  std::vector<std::string> calls;
  bool playing = false;
};

class AudioSourceTest : public ::testing::Test, public uitest::UiFixture {
 protected:
  AudioSourceTest() {
    source = &scene.CreateRoot("Audio").AddComponent<AudioSource>();
    source->clip = "tick";
  }
  // The output is a member and dies before the engine in the base class, so the engine must let go
  // of it first. The listener volume is static and would carry over into the next test.
  ~AudioSourceTest() override {
    engine.SetService<IAudioOutput>(nullptr);
    AudioListener::volume = 1.0f;
  }
  AudioSource* source = nullptr;
  RecordingOutput output;
};

TEST_F(AudioSourceTest, PlaysThroughTheOutputWithTheListenerVolume) {
  engine.SetService<IAudioOutput>(&output);
  source->volume = 0.5f;
  source->pitch = 1.1f;
  AudioListener::volume = 0.5f;
  source->Play();
  // The clip plays at 0.5 * 0.5 = 0.25, source times listener; the shot comes to 0.5 * 2 * 0.5 =
  // 0.5.
  source->PlayOneShot("buy", 2.0f);  // scales past 1 are capped
  source->mute = true;
  // Muting reaches a clip that is already playing as volume 0, not as a stop.
  source->ApplyVolume();
  EXPECT_TRUE(source->isPlaying());
  source->gameObject().SetActive(false);  // a source stops with its object
  EXPECT_FALSE(source->isPlaying());
  EXPECT_THAT(output.calls,
              ElementsAre("play tick 0.250000 1.100000", "shot buy 0.500000", "volume 0.000000", "stop"));
}

TEST_F(AudioSourceTest, WithoutAnOutputItPlaysSilently) {
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  // With no output, a source that does not loop is not playing even right after Play, while a
  // looping one counts as playing until Stop.
  source->loop = true;
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace quenvale
