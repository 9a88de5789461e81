#pragma once

#include "platform/render/Color.h"
#include "platform/runtime/Component.h"

namespace quenvale {

// How a drop shadow sits under a UI element: its offset in canvas units and its colour. A data asset the
// scene's art refers to; the game reads none of it.
struct ShadowProfile {
  int offsetY = 0;
  int offsetX = 0;
  Color color = Color::black;
};

// Marks the object that carries an element's shadow; it has no fields and does nothing.
class ShadowChild : public ComponentBase<ShadowChild> {};

}  // namespace quenvale
