/*
 * Animates a pooled score text. SetText restarts the animation and takes the text out of the pool
 * by clearing isReady; Update moves and fades it from one timer, then sets isReady so that it can
 * be handed out again. The sound limit lives in the process values, which all texts of one engine
 * share.
 */
#include "effects/IncreaseScoreText.h"

#include <algorithm>

#include "core/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"

namespace quenvale {

void IncreaseScoreText::Awake() {
  GameObject& self = gameObject();
  TheText = self.GetComponentInChildren<Text>(true);
  mRect = &self.rect;
  mChildRect = self.childCount() > 0 ? &self.child(0).rect : nullptr;
  audioPlayer = self.GetComponent<AudioSource>();
}

void IncreaseScoreText::SetText(const std::string& text, Color color, bool isBig, bool withSound,
                                bool superBig) {
  playSound = withSound;
  big = isBig;

  // superBig counts only together with big; a tap text gets 1.7 even though superBig defaults to
  // true.
  const float scale = big ? (superBig ? 2.2f : 1.9f) : 1.7f;
  if (mChildRect)
    mChildRect->scale = glm::vec2(scale);

  // Setting a text lays it out anew: only a changed text or colour is set.
  if (text != mCurrentText) {
    if (TheText)
      TheText->SetText("+" + text);
    // Kept without the plus sign, so that it compares directly with the next text passed in.
    mCurrentText = text;
  }
  if (color != mCurrentColor) {
    if (TheText)
      TheText->color = color;
    mCurrentColor = color;
    clear = color.WithAlpha(0.0f);
  }

  Engine& e = engine();
  const auto now = static_cast<float>(e.time().time);
  GameProcess& process = ProcessOf(e, ownProcess_);
  if (process.lastSoundTimePlayed < now - SOUND_INTERVALL && playSound && process.SOUNDS_ENABLED) {
    if (audioPlayer) {
      audioPlayer->pitch = e.random().Range(0.9f, 1.1f);
      audioPlayer->Play();
    }
    // Stamped even when there is no audio player, so a silent text also holds back the others'
    // ticks.
    process.lastSoundTimePlayed = now;
  }

  isReady = false;
  active = true;
  timer = 0.0f;
}

void IncreaseScoreText::SetPosition(glm::vec2 position) {
  if (mRect)
    mRect->anchoredPosition = position;
}

void IncreaseScoreText::DisableMe() {
  if (GameObject* parent = gameObject().parent())
    parent->SetActive(false);
}

void IncreaseScoreText::Update() {
  if (!active)
    return;
  timer += engine().time().deltaTime;
  const float t = std::clamp(timer / ANIMATION_TIME, 0.0f, 1.0f);
  // Smoothstep: 0.3125 s gives t = 0.25 and progress 0.156, which lifts a tap text by about 60
  // units.
  slerpTimer = t * t * (3.0f - 2.0f * t);

  if (mChildRect)
    mChildRect->anchoredPosition = {0.0f, slerpTimer * (big ? BIG_RISE : TAP_RISE)};

  // The thresholds are on the raw timer, the factors on the smoothed progress: the text shows almost at
  // once and fades out over the second half of its rise.
  if (TheText) {
    if (timer > 0.5f) {
      TheText->color = Color::Lerp(mCurrentColor, clear, (slerpTimer - 0.5f) * 2.0f);
    } else if (timer > FADE_IN_TIME) {
      TheText->color = mCurrentColor;
    } else {
      TheText->color = Color::Lerp(clear, mCurrentColor, slerpTimer / FADE_IN_TIME);
    }
  }

  // On this last frame t was already clamped to 1, so the text is left fully transparent at its
  // full rise.
  if (timer > ANIMATION_TIME) {
    isReady = true;
    active = false;
  }
}

}  // namespace quenvale
