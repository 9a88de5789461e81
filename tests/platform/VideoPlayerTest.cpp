/*
 * Steps a video player through frames of a test scene, with an audio output that records its
 * voices, and checks the player's state, its clock and the volumes that reach the sound. The
 * clip's object is filled in while inactive and switched on last; preparing then takes until the
 * next frame, so playback can be looked at only after one step. Tests that look at sound register
 * the output before they add the clip.
 */
#include "platform/render/VideoPlayer.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "support/RecordingAudioOutput.h"

namespace quenvale {
namespace {

class VideoPlayerTest : public ::testing::Test, public uitest::UiFixture {
 protected:
  // The listener's volume is static, so a value set by one test would carry over into the next.
  // The engine was given a pointer to output, which is destroyed before the base class, so the
  // service is taken back while output still exists.
  ~VideoPlayerTest() override {
    engine.SetService<IAudioOutput>(nullptr);
    AudioListener::volume = 1.0f;
  }
  // A two-second clip with a sound on track 0 and a silent track 1, playing as its object wakes.
  VideoPlayer& AddClip() {
    GameObject& object = scene.CreateRoot("Video");
    // The component starts as its object wakes, so the object stays off until the clip, length and
    // tracks are set.
    object.SetActive(false);
    VideoPlayer& video = object.AddComponent<VideoPlayer>();
    video.clip = "clip";
    video.length = 2.0;
    video.audioTracks = {"sound", ""};
    object.SetActive(true);
    return video;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      Step();
  }

  testing::RecordingAudioOutput output;
};

TEST_F(VideoPlayerTest, PreparesInTheNextFrameThenFollowsFrameTimeUpToItsLength) {
  engine.SetService<IAudioOutput>(&output);
  VideoPlayer& video = AddClip();
  EXPECT_FALSE(video.isPrepared());
  EXPECT_FALSE(video.isPlaying());
  EXPECT_TRUE(output.voices.empty()) << "the sound starts with the picture";

  Step();
  EXPECT_TRUE(video.isPrepared());
  EXPECT_TRUE(video.isPlaying());
  EXPECT_DOUBLE_EQ(video.time(), 0.0);
  const testing::RecordingAudioOutput::Voice* sound = output.Find("sound");
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->playing);
  EXPECT_EQ(output.voices.size(), 1u) << "a silent track starts no voice";

  // Sixty steps make one second. Ninety more would bring the clock to 2.5, so the exact 2.0 below
  // shows that it stops at the length.
  Frames(60);
  EXPECT_NEAR(video.time(), 1.0, 1e-5);
  Frames(90);
  EXPECT_DOUBLE_EQ(video.time(), 2.0) << "the last picture stays";
  EXPECT_FALSE(video.isPlaying());
  EXPECT_TRUE(video.isPrepared());
}

TEST_F(VideoPlayerTest, DirectVolumesAreClampedPerTrackAndReachTheSoundingVoice) {
  engine.SetService<IAudioOutput>(&output);
  AudioListener::volume = 0.5f;
  VideoPlayer& video = AddClip();
  video.SetDirectAudioVolume(0, 0.8f);  // before playback: the voice starts at it
  Step();
  video.SetDirectAudioVolume(0, 1.7f);
  video.SetDirectAudioVolume(1, -2.0f);
  EXPECT_FLOAT_EQ(video.GetDirectAudioVolume(0), 1.0f);
  EXPECT_FLOAT_EQ(video.GetDirectAudioVolume(1), 0.0f);
  // A hundred steps of 0.01 in floats end a hair above zero; that hair is silence.
  for (int i = 0; i < 100; ++i)
    video.SetDirectAudioVolume(0, video.GetDirectAudioVolume(0) - 0.01f);
  // Compared exactly, since a tolerance would let the leftover pass.
  EXPECT_EQ(video.GetDirectAudioVolume(0), 0.0f);

  const testing::RecordingAudioOutput::Voice* sound = output.Find("sound");
  ASSERT_NE(sound, nullptr);
  // One volume comes from the voice's start, one from the 1.7 and a hundred from the small steps;
  // setting the silent track 1 adds none. With the listener at 0.5, the first is 0.8 * 0.5 = 0.4
  // and the second 1.0 * 0.5 = 0.5.
  ASSERT_EQ(sound->volumes.size(), 102u);
  EXPECT_FLOAT_EQ(sound->volumes[0], 0.4f) << "with the listener's volume";
  EXPECT_FLOAT_EQ(sound->volumes[1], 0.5f);
  EXPECT_EQ(sound->volumes.back(), 0.0f);

  // Two tracks make 0 and 1 the valid indexes. A volume out of range is clamped, but a track out
  // of range throws, in the setter and the getter alike.
  EXPECT_THROW(video.SetDirectAudioVolume(2, 1.0f), std::out_of_range);
  EXPECT_THROW(video.GetDirectAudioVolume(-1), std::out_of_range);
}

TEST_F(VideoPlayerTest, ItsObjectSwitchedOffStopsItAndItsSound) {
  engine.SetService<IAudioOutput>(&output);
  VideoPlayer& video = AddClip();
  Frames(10);
  // Switching off also drops the prepared state, while the voice stays in the recording, marked as
  // no longer playing.
  video.gameObject().SetActive(false);
  EXPECT_FALSE(video.isPlaying());
  EXPECT_FALSE(video.isPrepared());
  EXPECT_FALSE(output.Find("sound")->playing);
}

TEST_F(VideoPlayerTest, WithoutPlayOnAwakeItWaitsForPlay) {
  GameObject& object = scene.CreateRoot("Video");
  object.SetActive(false);
  VideoPlayer& video = object.AddComponent<VideoPlayer>();
  video.length = 1.0;
  // Has to be cleared before the object wakes, as waking is what would start playback.
  video.playOnAwake = false;
  object.SetActive(true);
  Frames(5);
  EXPECT_FALSE(video.isPrepared());
  video.Prepare();
  Step();
  EXPECT_TRUE(video.isPrepared());
  EXPECT_FALSE(video.isPlaying()) << "prepared, not started";
  video.Play();  // already prepared: at once
  EXPECT_TRUE(video.isPlaying());
  // Thirty steps of a sixtieth of a second give 0.5; the frame spent on preparing adds nothing.
  Frames(30);
  EXPECT_NEAR(video.time(), 0.5, 1e-5);
}

}  // namespace
}  // namespace quenvale
