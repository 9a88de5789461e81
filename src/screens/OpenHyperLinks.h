#pragma once

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace quenvale {

class Text;

// Sits on a consent text: a tap on a link in it opens the link's address in the system browser, and tells
// the controller that the coming trip to the background was the player's own choice.
class OpenHyperLinks : public ComponentBase<OpenHyperLinks> {
 public:
  Text* theText = nullptr;

  void Start() override;
  void Update() override;

  // The click at a screen position (pixels, origin bottom-left); true when it hit a link.
  bool OnPointerClick(glm::vec2 screenPosition);

 private:
  int pressedFinger_ = -1;
  glm::vec2 pressedAt_{0.0f};
};

}  // namespace quenvale
