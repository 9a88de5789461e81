/*
 * Builds rotations and blends vectors with glm, as pure functions that share no state. Input
 * vectors shorter than 1e-6 are caught before anything is divided by their length.
 */
#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace quenvale {

glm::quat EulerDegrees(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0.0f, 0.0f, 1.0f));
  // A quaternion product applies its rightmost factor first, hence Z, X, Y.
  return qy * qx * qz;
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
  const float length = glm::length(forward);
  if (length < 1e-6f)
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 z = forward / length;
  glm::vec3 x = glm::cross(up, z);
  // With forward parallel to up the cross product vanishes and gives no side axis; for both at +Y
  // the substitute yields x = (1, 0, 0).
  if (glm::length(x) < 1e-6f)
    x = glm::cross(glm::vec3(0.0f, 0.0f, -1.0f), z);  // looking straight up/down
  x = glm::normalize(x);
  const glm::vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::vec3 SlerpVector(glm::vec3 from, glm::vec3 to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float fromLength = glm::length(from);
  const float toLength = glm::length(to);
  if (fromLength < 1e-6f || toLength < 1e-6f)
    return from + (to - from) * t;
  const glm::vec3 a = from / fromLength;
  const glm::vec3 b = to / toLength;
  // Rounding can push the dot product just past 1, where acos returns NaN.
  const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
  glm::vec3 direction = a;
  // For nearly equal directions sin(angle) approaches zero, so the start direction is kept.
  if (angle > 1e-5f) {
    direction = (std::sin((1.0f - t) * angle) * a + std::sin(t * angle) * b) / std::sin(angle);
  }
  return direction * (fromLength + (toLength - fromLength) * t);
}

}  // namespace quenvale
