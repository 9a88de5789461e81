#include "platform/ui/CloseOnEscape.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"

namespace quenvale {
namespace {

// Depth first in drawing order, so the last one found is drawn over the others; inactive branches are
// skipped whole.
void FindLastActive(const GameObject& object, CloseOnEscape*& found) {
  if (!object.activeSelf())
    return;
  if (auto* marked = object.GetComponent<CloseOnEscape>())
    found = marked;
  for (std::size_t i = 0; i < object.childCount(); ++i)
    FindLastActive(object.child(i), found);
}

}  // namespace

CloseOnEscape* CloseOnEscape::Topmost(const Engine& engine) {
  CloseOnEscape* found = nullptr;
  for (const auto& scene : engine.sceneManager().scenes()) {
    if (!scene->isLoaded())
      continue;
    for (std::size_t i = 0; i < scene->rootCount(); ++i)
      FindLastActive(scene->root(i), found);
  }
  return found;
}

}  // namespace quenvale
