#pragma once

#include <glm/glm.hpp>

#include "platform/render/Color.h"
#include "platform/runtime/Component.h"

namespace quenvale {

class Engine;

// A perspective camera at its object's world position and rotation (scale is ignored). Its space is the
// left-handed one of the engines the game was made for: x right, y up, z forward; an unrotated camera
// looks along world +Z. Screen points are pixels from the bottom-left corner (y up) with z the depth along
// the camera's forward axis in world units; viewport points are screen points divided by the screen size
// (0..1 on both axes, same z). The aspect ratio follows the engine's screen size.
class Camera : public ComponentBase<Camera> {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor = Color::black;
  // Marks the main camera; an object named "Main Camera" counts as marked too.
  bool isMain = false;

  // The first camera marked main (in the order they became active) whose object is active in one of the
  // engine's loaded scenes, or nullptr.
  static Camera* Main(const Engine& engine);

  glm::vec2 screenSize() const;
  float aspect() const;

  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
  glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
  glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
  glm::vec3 ScreenToViewportPoint(glm::vec3 screen) const;
  glm::vec3 ViewportToScreenPoint(glm::vec3 viewport) const;

  // Canvas points (see Canvas) of screen, world and viewport points.
  glm::vec2 ScreenToCanvasPoint(glm::vec2 screen) const;
  glm::vec2 WorldToCanvasPoint(glm::vec3 world) const;
  glm::vec2 ViewportToCanvasPoint(glm::vec2 viewport) const;

  // For drawing: world to camera space (x right, y up, z forward) and camera space to clip space
  // (left-handed, depth -1 at the near plane to 1 at the far plane).
  glm::mat4 WorldToCameraMatrix() const;
  glm::mat4 ProjectionMatrix() const;

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;

 private:
  // Half the view's height at depth 1.
  float HalfHeightPerDepth() const;
};

}  // namespace quenvale
