/*
 * Forwards playback to the engine's IAudioOutput, looked up afresh on each call, with this as the
 * key to the source's voices; without an output, only a looping Play leaves a trace, in
 * silentLoop_.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"

namespace quenvale {

IAudioOutput* AudioSource::Output() const {
  const Scene* scene = gameObject().scene();
  return scene ? scene->engine().GetService<IAudioOutput>() : nullptr;
}

float AudioSource::EffectiveVolume(float scale) const {
  if (mute)
    return 0.0f;
  // Each factor is clamped on its own, so a loud source cannot make up for a low listener: volume
  // 2 with the listener at 0.5 gives 0.5, not 1.
  return std::clamp(volume * scale, 0.0f, 1.0f) * std::clamp(AudioListener::volume, 0.0f, 1.0f);
}

void AudioSource::Awake() {
  if (playOnAwake)
    Play();
}

void AudioSource::Play() {
  if (clip.empty())
    return;
  if (IAudioOutput* output = Output()) {
    output->Play(clip, EffectiveVolume(1.0f), pitch, loop, this);
  } else {
    silentLoop_ = loop;
  }
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  if (clipName.empty())
    return;
  if (IAudioOutput* output = Output())
    output->PlayOneShot(clipName, EffectiveVolume(volumeScale), pitch, this);
}

void AudioSource::Stop() {
  silentLoop_ = false;
  if (IAudioOutput* output = Output())
    output->Stop(this);
}

bool AudioSource::isPlaying() const {
  if (const IAudioOutput* output = Output())
    return output->IsPlaying(this);
  return silentLoop_;
}

void AudioSource::ApplyVolume() {
  // Only the main voice is updated; one-shots keep the volume they started with.
  if (IAudioOutput* output = Output(); output && output->IsPlaying(this))
    output->SetVolume(this, EffectiveVolume(1.0f));
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace quenvale
