#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"

namespace quenvale {

// Plays a video clip: a picture that front ends draw over the whole screen, by the clip's name, at the
// player's time, and sound tracks sent straight to the engine's IAudioOutput ("direct" audio), each with a
// volume of its own.
//
// A clip is prepared before it plays: preparation ends in the first frame step of the player after the
// one that asked for it, and playback starts then at time 0. The time then follows the engine's frame time
// (the headless engine has no decoder to wait for), so every reader in a frame sees the same time, and it
// stops at the clip's length: the last picture stays, and the player no longer plays. Disabling the player's
// object stops it and silences its tracks.
class VideoPlayer : public ComponentBase<VideoPlayer> {
 public:
  // A volume this close to silence is silence: a fade in equal float steps ends on 0, not a hair above it.
  static constexpr float kSilence = 1e-5f;

  std::string clip;     // what the front end draws
  double length = 0.0;  // seconds
  // The sound tracks' clips, by track number (an empty name is a silent track); their voices start with the
  // playback. Set before the object wakes.
  std::vector<std::string> audioTracks;
  bool playOnAwake = true;

  // Asks for preparation, which ends in a later frame.
  void Prepare();
  // Prepares when needed and plays from the start once prepared.
  void Play();
  // Back to the start, unprepared, tracks silent.
  void Stop();

  bool isPrepared() const { return prepared_; }
  bool isPlaying() const;
  // Seconds into the clip (0 before playback started, at most the length).
  double time() const;

  int audioTrackCount() const { return static_cast<int>(audioTracks.size()); }
  // 0 to 1, per track (1 until set); throws std::out_of_range for a track that does not exist.
  float GetDirectAudioVolume(int track) const;
  // Clamped to 0..1; a sounding track changes its volume at once.
  void SetDirectAudioVolume(int track, float volume);

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void StartPlayback();
  void SilenceTracks();
  float OutputVolume(int track) const;
  // The key under which a track's voice plays: one per track, stable for the player's life.
  void* TrackKey(int track) const;
  double Now() const;

  std::vector<float> volumes_;
  bool preparing_ = false;
  bool prepared_ = false;
  bool wantsToPlay_ = false;
  bool started_ = false;  // playback began; time runs from startTime_
  std::uint64_t preparedAfterFrame_ = 0;
  double startTime_ = 0.0;
};

}  // namespace quenvale
