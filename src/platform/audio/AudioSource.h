#pragma once

#include <string>

#include "platform/runtime/Component.h"

namespace quenvale {

// Sound output supplied by the front end as an engine service (engine.SetService<IAudioOutput>). Voices are
// keyed by the source that started them: each source has at most one main voice (Play replaces it) and any
// number of one-shot voices. Volumes arrive already multiplied by the listener volume.
class IAudioOutput {
 public:
  virtual ~IAudioOutput() = default;
  virtual void Play(const std::string& clip, float volume, float pitch, bool loop, void* source) = 0;
  virtual void PlayOneShot(const std::string& clip, float volume, float pitch, void* source) = 0;
  // Ends every voice of the source.
  virtual void Stop(void* source) = 0;
  // The source's main voice is still sounding.
  virtual bool IsPlaying(const void* source) const = 0;
  // Changes the volume of the source's main voice while it plays.
  virtual void SetVolume(void* source, float volume) = 0;
};

// The global volume every source is multiplied by (the game's sound setting may use it).
struct AudioListener {
  static inline float volume = 1.0f;
};

// Plays named clips through the engine's IAudioOutput. Without one the source plays silently: isPlaying()
// then reports true from Play() until Stop() for a looping clip and false otherwise. A source stops
// when its object becomes inactive or is destroyed.
class AudioSource : public ComponentBase<AudioSource> {
 public:
  std::string clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;

  void Play();
  void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
  void Stop();
  bool isPlaying() const;
  // Sends a changed volume, mute or listener volume to the playing voice.
  void ApplyVolume();

  void Awake() override;
  void OnDisable() override;

 private:
  IAudioOutput* Output() const;
  float EffectiveVolume(float scale) const;

  bool silentLoop_ = false;  // playing a looping clip without an output
};

}  // namespace quenvale
