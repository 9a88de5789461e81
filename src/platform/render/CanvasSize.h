#pragma once

#include <glm/glm.hpp>

namespace quenvale {

// The UI canvas is laid out at this fixed size in canvas units (portrait 9:16); front ends scale it to the
// screen. Root objects resolve their layout boxes against the rectangle (0,0)-(kCanvasReferenceSize).
inline constexpr glm::vec2 kCanvasReferenceSize{1080.0f, 1920.0f};

}  // namespace quenvale
