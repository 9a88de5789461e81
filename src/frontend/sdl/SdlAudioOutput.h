#pragma once

#include <map>
#include <string>
#include <vector>

#include "frontend/sdl/SdlHandles.h"
#include "platform/audio/AudioSource.h"

namespace quenvale {

class Log;

// Sound through SDL_mixer. Clips are the sounds SoundSynth makes ("pop", "click", "chime"), made once per
// pitch (in steps of 1/20) so pitch costs nothing while playing, or "file:PATH" sound files (WAV, OGG...),
// which play at their own pitch. Without an audio device (a build server, a headless run) it stays silent
// and reports nothing playing. Volumes arrive with the listener volume applied; a voice at volume 0 is not
// started, which is how the game's sound setting mutes it.
class SdlAudioOutput final : public IAudioOutput {
 public:
  static constexpr int kChannels = 16;

  explicit SdlAudioOutput(Log* log = nullptr);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  bool available() const { return open_; }

  void Play(const std::string& clip, float volume, float pitch, bool loop, void* source) override;
  void PlayOneShot(const std::string& clip, float volume, float pitch, void* source) override;
  void Stop(void* source) override;
  bool IsPlaying(const void* source) const override;
  void SetVolume(void* source, float volume) override;

 private:
  // Who a channel was last started for; a channel taken over by another voice no longer belongs to its
  // earlier source.
  struct Owner {
    const void* source = nullptr;
    bool main = false;
  };
  Mix_Chunk* Chunk(const std::string& clip, float pitch);
  int Start(const std::string& clip, float volume, float pitch, bool loop, void* source, bool main);
  bool Owns(int channel, const void* source, bool main) const;

  Log* log_;
  SdlSubsystem audio_;
  bool open_ = false;
  std::map<std::string, ChunkPtr> chunks_;  // by clip and pitch step; nullptr for a clip that failed
  std::vector<Owner> owners_;
  std::map<const void*, int> mains_;  // source -> channel of its main voice
};

}  // namespace quenvale
