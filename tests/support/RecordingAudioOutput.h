#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"

namespace quenvale::testing {

// An audio output that keeps, per source, the voice it would sound: its clip, its volume now, and every
// volume it was given since it started.
class RecordingAudioOutput : public IAudioOutput {
 public:
  struct Voice {
    std::string clip;
    std::vector<float> volumes;  // the starting volume, then each change
    bool playing = false;
  };

  void Play(const std::string& clip, float volume, float, bool, void* source) override {
    voices[source] = Voice{clip, {volume}, true};
  }
  void PlayOneShot(const std::string&, float, float, void*) override {}
  void Stop(void* source) override {
    if (auto it = voices.find(source); it != voices.end())
      it->second.playing = false;
  }
  bool IsPlaying(const void* source) const override {
    auto it = voices.find(source);
    return it != voices.end() && it->second.playing;
  }
  void SetVolume(void* source, float volume) override {
    if (auto it = voices.find(source); it != voices.end())
      it->second.volumes.push_back(volume);
  }

  // The voice of a clip (whichever source started it), or nullptr.
  const Voice* Find(const std::string& clip) const {
    for (const auto& [source, voice] : voices) {
      if (voice.clip == clip)
        return &voice;
    }
    return nullptr;
  }

  std::map<const void*, Voice> voices;
};

}  // namespace quenvale::testing
