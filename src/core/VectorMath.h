#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Rotations and interpolation in the scene's convention: +Z forward, +Y up, left-handed, Euler angles
// applied Z first, then X, then Y.
namespace quenvale {

// The rotation with these Euler angles in degrees.
glm::quat EulerDegrees(glm::vec3 degrees);

// The rotation that turns +Z toward forward with +Y as close to up as possible.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0.0f, 1.0f, 0.0f});

// Spherical interpolation of two vectors: the direction turns by angle, the length changes linearly;
// t is clamped to 0..1.
glm::vec3 SlerpVector(glm::vec3 from, glm::vec3 to, float t);

}  // namespace quenvale
