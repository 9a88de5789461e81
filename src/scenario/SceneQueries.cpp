/*
 * Looks up scene objects by name for the scenario commands, to report on them or to trigger their
 * buttons. The queries share one depth-first walk over the loaded scenes, which has no early exit,
 * so each visitor guards its own first match. Button code runs inside the engine's containment,
 * after the walk is finished, so listeners never run in the middle of a traversal.
 */
#include "scenario/SceneQueries.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace quenvale::scenario {

namespace {

// The parent is visited before its children, which is what makes "first object of a name" mean the
// outermost one on a branch.
template <class Visit>
void VisitObjects(GameObject& object, const Visit& visit) {
  visit(object);
  for (std::size_t i = 0; i < object.childCount(); ++i)
    VisitObjects(object.child(i), visit);
}

// Every object of every scene, depth-first in scene and sibling order.
template <class Visit>
void VisitAll(Engine& engine, const Visit& visit) {
  for (const auto& scene : engine.sceneManager().scenes()) {
    for (std::size_t i = 0; i < scene->rootCount(); ++i)
      VisitObjects(scene->root(i), visit);
  }
}

}  // namespace

nlohmann::json ActiveTexts(Engine& engine) {
  nlohmann::json texts = nlohmann::json::object();
  VisitAll(engine, [&](GameObject& object) {
    if (!object.activeInHierarchy() || texts.contains(object.name()))
      return;
    // A name is taken only once a Text is found, so a namesake without one doesn't hide a later
    // object.
    if (const Text* text = object.GetComponent<Text>())
      texts[object.name()] = text->text();
  });
  return texts;
}

nlohmann::json ObjectActivity(Engine& engine, const std::string& name) {
  nlohmann::json activity;  // null until found
  VisitAll(engine, [&](GameObject& object) {
    // A found false is no longer null, so a later active namesake can't overwrite it.
    if (activity.is_null() && object.name() == name)
      activity = object.activeInHierarchy();
  });
  return activity;
}

std::string PressButton(Engine& engine, const std::string& name) {
  GameObject* found = nullptr;
  bool inactiveOnly = false;
  VisitAll(engine, [&](GameObject& object) {
    if (found || object.name() != name || !object.GetComponent<Button>())
      return;
    if (object.activeInHierarchy()) {
      found = &object;
    } else {
      // Remembered only to choose the more helpful message.
      inactiveOnly = true;
    }
  });
  if (!found) {
    return inactiveOnly ? "button '" + name + "' is not active" : "no button named '" + name + "'";
  }
  Button& button = *found->GetComponent<Button>();
  // A click runs game code: contain its failure as the engine does for every callback.
  bool clicked = false;
  engine.RunContained([&] { clicked = button.Press(); }, [&] { return "click of button '" + name + "'"; });
  if (!clicked && !button.interactable)
    return "button '" + name + "' is not interactable";
  return {};
}

std::string PressShopRow(Engine& engine, int index) {
  const std::string name = "ShopRow_" + std::to_string(index);
  Button* found = nullptr;
  VisitAll(engine, [&](GameObject& object) {
    if (!found && object.name() == name)
      found = object.GetComponent<Button>();
  });
  if (!found)
    return "no shop row " + std::to_string(index);
  Button& button = *found;
  // Calls the listeners directly instead of Press, so interactable isn't consulted here.
  engine.RunContained(
      [&] {
        for (const Button::Listener& listener : button.onClick)
          listener(button.name());
      },
      [&] { return "press of " + name; });
  return {};
}

}  // namespace quenvale::scenario
