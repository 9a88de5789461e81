#pragma once

#include <string>

#include <glm/glm.hpp>

#include "core/GameProcess.h"
#include "platform/render/Color.h"
#include "platform/runtime/Component.h"

namespace quenvale {

class AudioSource;
class Text;
struct RectTransform;

// A "+amount" text that rises from where paper was gained and fades out over ANIMATION_TIME, then marks
// itself ready for reuse. It sits on a UI object whose first child holds the visible text; the object stays
// active all the time and is idle by being fully transparent. It may tick as it starts, at most once per
// SOUND_INTERVALL across all texts.
class IncreaseScoreText : public ComponentBase<IncreaseScoreText> {
 public:
  static constexpr float ANIMATION_TIME = 1.25f;
  static constexpr float SOUND_INTERVALL = 0.075f;
  static constexpr float FADE_IN_TIME = 0.075f;
  static constexpr float BIG_RISE = 200.0f;  // reward texts rise less than tap texts
  static constexpr float TAP_RISE = 385.0f;

  // Starts a text: "+" and text, in color, scaled 2.2 (big and superBig), 1.9 (big) or 1.7 (a tap text),
  // with a tick when playSound and sounds are on. Called right after the pool handed the text out.
  void SetText(const std::string& text, Color color, bool big, bool playSound, bool superBig = true);
  // Where the text starts rising: a canvas point relative to its box's anchor.
  void SetPosition(glm::vec2 position);
  // Switches off the text's parent object.
  void DisableMe();

  void Awake() override;  // the load step: finds the text, the two boxes and the audio player
  void Update() override;

  Text* TheText = nullptr;
  AudioSource* audioPlayer = nullptr;

  bool playSound = false;
  bool big = false;
  bool isReady = true;
  bool active = false;
  float timer = 0.0f;
  float slerpTimer = 0.0f;
  std::string mCurrentText;
  Color mCurrentColor = Color::white;
  Color clear = Color::white.WithAlpha(0.0f);

  // Stands in for the engine's process values (the sound setting, the time of the last tick of any text)
  // when it has none.
  GameProcess ownProcess_;

 private:
  RectTransform* mRect = nullptr;       // the object's own box: the starting point
  RectTransform* mChildRect = nullptr;  // the first child's box: moved up and scaled
};

}  // namespace quenvale
