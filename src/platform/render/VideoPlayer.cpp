/*
 * Runs a clip through a few state flags: Play records the wish and asks for preparation, a later
 * Update marks the clip prepared, and StartPlayback stores the start time and starts the voices.
 * The position is the engine time minus that start, so nothing is advanced per frame. started_
 * stays set after the clip ends, until Stop, which OnDisable also calls, clears the flags.
 */
#include "platform/render/VideoPlayer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/audio/AudioSource.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"

namespace quenvale {

double VideoPlayer::Now() const {
  return engine().time().time;
}

void VideoPlayer::Prepare() {
  if (prepared_ || preparing_)
    return;
  preparing_ = true;
  preparedAfterFrame_ = engine().time().frameCount;
}

void VideoPlayer::Play() {
  wantsToPlay_ = true;
  if (prepared_ && !started_)
    StartPlayback();
  else
    Prepare();
}

void VideoPlayer::Stop() {
  // Must come before started_ is cleared, since SilenceTracks does nothing without it.
  SilenceTracks();
  preparing_ = false;
  prepared_ = false;
  wantsToPlay_ = false;
  started_ = false;
}

bool VideoPlayer::isPlaying() const {
  return started_ && Now() - startTime_ < length;
}

double VideoPlayer::time() const {
  if (!started_)
    return 0.0;
  return std::clamp(Now() - startTime_, 0.0, length);
}

float VideoPlayer::GetDirectAudioVolume(int track) const {
  if (track < 0 || track >= audioTrackCount())
    throw std::out_of_range("the video has no audio track " + std::to_string(track));
  return static_cast<std::size_t>(track) < volumes_.size() ? volumes_[track] : 1.0f;
}

void VideoPlayer::SetDirectAudioVolume(int track, float volume) {
  if (track < 0 || track >= audioTrackCount())
    throw std::out_of_range("the video has no audio track " + std::to_string(track));
  // Tracks not set yet are filled with 1, the value GetDirectAudioVolume reports for them before
  // the resize.
  if (volumes_.size() < audioTracks.size())
    volumes_.resize(audioTracks.size(), 1.0f);
  volume = std::clamp(volume, 0.0f, 1.0f);
  volumes_[track] = volume < kSilence ? 0.0f : volume;
  if (!started_)
    return;
  // Only a voice still playing is changed; otherwise the stored volume waits for the next
  // StartPlayback.
  if (IAudioOutput* output = engine().GetService<IAudioOutput>();
      output && output->IsPlaying(TrackKey(track)))
    output->SetVolume(TrackKey(track), OutputVolume(track));
}

void VideoPlayer::Awake() {
  if (playOnAwake)
    Play();
}

void VideoPlayer::Update() {
  // Asked for in frame 7, preparation ends in frame 8 at the earliest, even if this Update still
  // runs in frame 7.
  if (preparing_ && engine().time().frameCount > preparedAfterFrame_) {
    preparing_ = false;
    prepared_ = true;
    if (wantsToPlay_)
      StartPlayback();
  }
}

void VideoPlayer::OnDisable() {
  Stop();
}

void VideoPlayer::StartPlayback() {
  started_ = true;
  startTime_ = Now();
  IAudioOutput* output = engine().GetService<IAudioOutput>();
  if (!output)
    return;
  for (int track = 0; track < audioTrackCount(); ++track) {
    if (!audioTracks[track].empty())
      output->Play(audioTracks[track], OutputVolume(track), 1.0f, false, TrackKey(track));
  }
}

void VideoPlayer::SilenceTracks() {
  // engine() throws outside a scene, so the scene is checked first.
  if (!started_ || !gameObject().scene())
    return;
  if (IAudioOutput* output = engine().GetService<IAudioOutput>()) {
    for (int track = 0; track < audioTrackCount(); ++track)
      output->Stop(TrackKey(track));
  }
}

float VideoPlayer::OutputVolume(int track) const {
  // A track volume of 0.5 under a listener volume of 0.5 gives 0.25.
  return GetDirectAudioVolume(track) * std::clamp(AudioListener::volume, 0.0f, 1.0f);
}

void* VideoPlayer::TrackKey(int track) const {
  // Distinct bytes of this player name its tracks' voices: unique among all sources while it lives.
  return const_cast<char*>(reinterpret_cast<const char*>(this)) + track;
}

}  // namespace quenvale
