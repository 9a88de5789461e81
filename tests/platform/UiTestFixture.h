#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/render/Canvas.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/UiEvents.h"

namespace quenvale::uitest {

// An engine with a silent log, one loaded scene holding the UI event system, and helpers that touch the
// screen at canvas points (the screen is the reference size unless a test changes it).
struct UiFixture {
  UiFixture() {
    engine.log().SetSilent(true);
    events = &scene.CreateRoot("EventSystem").AddComponent<UiEvents>();
  }

  // A root object whose box spans min..max in canvas units.
  GameObject& Box(const std::string& name, glm::vec2 min, glm::vec2 max) {
    return Place(scene.CreateRoot(name), min, max);
  }
  // A child whose box spans min..max in canvas units, given its parent is unscaled.
  GameObject& ChildBox(GameObject& parent, const std::string& name, glm::vec2 min, glm::vec2 max) {
    GameObject& child = parent.CreateChild(name);
    const CanvasRect box = parent.CanvasBox();
    child.rect.anchor = {0.0f, 0.0f};
    child.rect.pivot = {0.0f, 0.0f};
    child.rect.anchoredPosition = min - box.min;
    child.rect.size = max - min;
    return child;
  }

  glm::vec2 Screen(glm::vec2 canvasPoint) const { return Canvas::For(engine).CanvasToScreen(canvasPoint); }
  void Step() { engine.Step(1.0f / 60.0f); }
  void Press(glm::vec2 canvasPoint, int finger = 0) {
    engine.input().PressFinger(finger, Screen(canvasPoint));
    Step();
  }
  void Move(glm::vec2 canvasPoint, int finger = 0) {
    engine.input().MoveFinger(finger, Screen(canvasPoint));
    Step();
  }
  void Release(int finger = 0) {
    engine.input().ReleaseFinger(finger);
    Step();
  }
  void Tap(glm::vec2 canvasPoint, int finger = 0) {
    Press(canvasPoint, finger);
    Release(finger);
  }

  Engine engine;
  Scene& scene = engine.sceneManager().CreateScene("ui");
  UiEvents* events = nullptr;

 private:
  static GameObject& Place(GameObject& object, glm::vec2 min, glm::vec2 max) {
    object.rect.anchor = {0.0f, 0.0f};
    object.rect.pivot = {0.0f, 0.0f};
    object.rect.anchoredPosition = min;
    object.rect.size = max - min;
    return object;
  }
};

}  // namespace quenvale::uitest
