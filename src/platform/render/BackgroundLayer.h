#pragma once

#include "platform/runtime/Component.h"

namespace quenvale {

// Marks a root of UI objects laid out on the canvas that is drawn behind the world rather than over it:
// the screen's background pictures, which the 3D roll and the falling objects stand in front of.
class BackgroundLayer : public ComponentBase<BackgroundLayer> {};

}  // namespace quenvale
