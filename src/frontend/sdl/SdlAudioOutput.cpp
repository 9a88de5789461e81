/*
 * Turns play requests into mixer channels and remembers which source each channel was last started
 * for. A request becomes a cached chunk, then a free channel, whose owner entry is overwritten.
 * Main voices are also listed by source, and that list may name a channel since reused, so it is
 * checked against the owner table before a channel is touched. If the device did not open, the
 * owner table stays empty and nothing starts.
 */
#include "frontend/sdl/SdlAudioOutput.h"

#include <algorithm>
#include <cmath>

#include "art/SpriteNames.h"
#include "frontend/sdl/SoundSynth.h"
#include "platform/runtime/Log.h"

namespace quenvale {

namespace {

int MixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioOutput::SdlAudioOutput(Log* log) : log_(log), audio_(SDL_INIT_AUDIO) {
  if (!audio_.ok() || Mix_OpenAudio(SoundSynth::kSampleRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    if (log_)
      log_->Info(std::string("no sound: ") + Mix_GetError());
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  owners_.resize(kChannels);
}

SdlAudioOutput::~SdlAudioOutput() {
  if (!open_)
    return;
  // Channels stop before the chunks they play from are freed, and the chunks go while the mixer is
  // still open.
  Mix_HaltChannel(-1);
  chunks_.clear();
  Mix_CloseAudio();
}

Mix_Chunk* SdlAudioOutput::Chunk(const std::string& clip, float pitch) {
  const bool file = clip.starts_with(sprite_names::kFile);
  // Pitch 1.26 gives 25.2, rounded to step 25, and is synthesised at 1.25. Files use step 20
  // whatever the pitch, so each is loaded once.
  const int step = file ? 20 : static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 20.0f));
  const std::string key = clip + "@" + std::to_string(step);
  if (auto it = chunks_.find(key); it != chunks_.end())
    return it->second.get();
  ChunkPtr chunk;
  if (file) {
    chunk.reset(Mix_LoadWAV(clip.substr(sprite_names::kFile.size()).c_str()));
  } else if (SoundSynth::Knows(clip)) {
    const std::vector<std::uint8_t> wav =
        SoundSynth::MakeWav(SoundSynth::Synthesize(clip, static_cast<float>(step) / 20.0f));
    chunk.reset(Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1));
  }
  if (!chunk && log_)
    log_->Warn("sound '" + clip + "' does not play: " + (file ? Mix_GetError() : "no such sound"));
  // A failed clip is stored as null too, so it is neither retried nor warned about again at that
  // step.
  return chunks_.emplace(key, std::move(chunk)).first->second.get();
}

bool SdlAudioOutput::Owns(int channel, const void* source, bool main) const {
  return channel >= 0 && channel < static_cast<int>(owners_.size()) && owners_[channel].source == source &&
         owners_[channel].main == main;
}

int SdlAudioOutput::Start(const std::string& clip, float volume, float pitch, bool loop, void* source,
                          bool main) {
  if (!open_ || volume <= 0.0f)
    return -1;
  Mix_Chunk* chunk = Chunk(clip, pitch);
  if (!chunk)
    return -1;
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(owners_.size()))
    return -1;  // every channel busy: the sound is dropped
  Mix_Volume(channel, MixerVolume(volume));
  owners_[channel] = {source, main};
  return channel;
}

void SdlAudioOutput::Play(const std::string& clip, float volume, float pitch, bool loop, void* source) {
  if (auto it = mains_.find(source); it != mains_.end()) {
    // If this source's sound ended on channel 3 and another source now plays there, the owner
    // check keeps that one from being cut off.
    if (Owns(it->second, source, true))
      Mix_HaltChannel(it->second);
    mains_.erase(it);
  }
  const int channel = Start(clip, volume, pitch, loop, source, true);
  if (channel >= 0)
    mains_[source] = channel;
}

void SdlAudioOutput::PlayOneShot(const std::string& clip, float volume, float pitch, void* source) {
  // Left out of mains_, a one-shot survives the source's next Play and ignores SetVolume, but Stop
  // still finds it through owners_.
  Start(clip, volume, pitch, false, source, false);
}

void SdlAudioOutput::Stop(void* source) {
  mains_.erase(source);
  if (!open_)
    return;
  for (int channel = 0; channel < static_cast<int>(owners_.size()); ++channel) {
    if (owners_[channel].source == source) {
      Mix_HaltChannel(channel);
      owners_[channel] = {};
    }
  }
}

bool SdlAudioOutput::IsPlaying(const void* source) const {
  auto it = mains_.find(source);
  return open_ && it != mains_.end() && Owns(it->second, source, true) && Mix_Playing(it->second) != 0;
}

// Volume 0 here silences a running voice without ending it.
void SdlAudioOutput::SetVolume(void* source, float volume) {
  auto it = mains_.find(source);
  if (open_ && it != mains_.end() && Owns(it->second, source, true))
    Mix_Volume(it->second, MixerVolume(volume));
}

}  // namespace quenvale
