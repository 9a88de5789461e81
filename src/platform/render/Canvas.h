#pragma once

#include <glm/glm.hpp>

#include "platform/render/CanvasSize.h"

namespace quenvale {

class Engine;
class GameObject;

// How the fixed canvas (0,0)-kCanvasReferenceSize sits on the screen: scaled uniformly by the larger factor
// that still shows the whole canvas, min(width / 1080, height / 1920), and centred. On a 9:16 screen the
// canvas fills it; on any taller phone this is matching by width (bands above and below, which the front
// end fills with the background); on a wider tablet it matches by height, so nothing laid out on the
// canvas is ever cut off. Both y axes point up, so no flip is involved.
class Canvas {
 public:
  explicit Canvas(glm::vec2 screenSize);
  static Canvas For(const Engine& engine);

  // Screen pixels per canvas unit.
  float scaleFactor() const { return scale_; }
  // Screen position of the canvas origin, in pixels.
  glm::vec2 offset() const { return offset_; }

  glm::vec2 ScreenToCanvas(glm::vec2 screenPixels) const { return (screenPixels - offset_) / scale_; }
  glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const { return canvasPoint * scale_ + offset_; }

 private:
  float scale_ = 1.0f;
  glm::vec2 offset_{0.0f};
};

// Product of the layout scales of object and all its ancestors: how many canvas units one unit of the
// object's own box size is.
glm::vec2 CanvasScaleOf(const GameObject& object);
// The same for the object's parent: how far anchoredPosition moves the box per unit.
glm::vec2 ParentCanvasScaleOf(const GameObject& object);

}  // namespace quenvale
