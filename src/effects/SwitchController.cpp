/*
 * Flips the flag before looking for an animator, so the state changes without one; Switch also
 * works before Start.
 */
#include "effects/SwitchController.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/Animator.h"

namespace quenvale {

void SwitchController::Start() {
  animator = gameObject().GetComponent<Animator>();
}

void SwitchController::Switch() {
  isOn = !isOn;
  if (!animator)
    animator = gameObject().GetComponent<Animator>();
  if (animator)
    animator->SetBool("isOn", isOn);
}

}  // namespace quenvale
