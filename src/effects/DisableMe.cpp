#include "effects/DisableMe.h"

#include "platform/runtime/GameObject.h"

namespace quenvale {

void DisableMe::Start() {
  parent = gameObject().parent();
}

void DisableMe::DisableMeMethod() {
  // Called before the object ever ran (an inactive object's button or event): its parent is found now.
  GameObject* target = DisableParent ? (parent ? parent : gameObject().parent()) : &gameObject();
  // A root object has no parent to switch off; it switches off itself, the nearest it has.
  if (!target)
    target = &gameObject();
  target->SetActive(false);
}

}  // namespace quenvale
