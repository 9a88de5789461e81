/*
 * Converts points between world, viewport, screen and canvas space, and keeps one list of enabled
 * cameras from which Main picks. World points pass through viewport space to pixels and on to the
 * canvas. Position, rotation, field of view and screen size are read on every call, so a change
 * needs no refresh.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Canvas.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"

namespace quenvale {
namespace {

// Active cameras in the order they became active; everything runs on the main thread.
std::vector<Camera*>& ActiveCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

void Forget(Camera* camera) {
  std::erase(ActiveCameras(), camera);
}

// Depth used instead of 0 so that a point in the camera's own plane does not divide by zero.
constexpr float kMinDepth = 1e-6f;

}  // namespace

Camera* Camera::Main(const Engine& engine) {
  for (Camera* camera : ActiveCameras()) {
    const GameObject& object = camera->gameObject();
    const Scene* scene = object.scene();
    // The list is shared by all engines, so cameras belonging to another one are skipped here.
    if (!scene || &scene->engine() != &engine || !object.activeInHierarchy())
      continue;
    if (camera->isMain || object.name() == "Main Camera")
      return camera;
  }
  return nullptr;
}

glm::vec2 Camera::screenSize() const {
  return engine().screenSize();
}

float Camera::aspect() const {
  const glm::vec2 size = screenSize();
  return size.y > 0.0f ? size.x / size.y : 1.0f;
}

float Camera::HalfHeightPerDepth() const {
  return std::tan(glm::radians(fieldOfView) * 0.5f);
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
  const glm::vec3 local = glm::inverse(gameObject().WorldRotation()) * (world - gameObject().WorldPosition());
  float depth = local.z;
  // Only the divisor is nudged, keeping its sign; the returned z stays the true depth, negative
  // behind the camera.
  if (std::abs(depth) < kMinDepth)
    depth = std::copysign(kMinDepth, depth);
  // With a 60 degree field of view at depth 10 this is about 5.77, so a local y of 2.89 gives 0.5
  // in ndc and 0.75 in the viewport.
  const float halfHeight = HalfHeightPerDepth() * depth;
  const glm::vec2 ndc{local.x / (halfHeight * aspect()), local.y / halfHeight};
  return glm::vec3(ndc * 0.5f + 0.5f, local.z);
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
  const glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
  // The depth in z sets how far out the point lies; at z 0 every viewport point collapses onto the
  // camera's position.
  const float halfHeight = HalfHeightPerDepth() * viewport.z;
  const glm::vec3 local{ndc.x * halfHeight * aspect(), ndc.y * halfHeight, viewport.z};
  return gameObject().WorldPosition() + gameObject().WorldRotation() * local;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::ScreenToViewportPoint(glm::vec3 screen) const {
  // At least one pixel per axis, so an empty screen does not divide by zero.
  const glm::vec2 size = glm::max(screenSize(), glm::vec2(1.0f));
  return glm::vec3(glm::vec2(screen) / size, screen.z);
}

glm::vec3 Camera::ViewportToScreenPoint(glm::vec3 viewport) const {
  return glm::vec3(glm::vec2(viewport) * screenSize(), viewport.z);
}

glm::vec2 Camera::ScreenToCanvasPoint(glm::vec2 screen) const {
  return Canvas::For(engine()).ScreenToCanvas(screen);
}

glm::vec2 Camera::WorldToCanvasPoint(glm::vec3 world) const {
  return ScreenToCanvasPoint(glm::vec2(WorldToScreenPoint(world)));
}

glm::vec2 Camera::ViewportToCanvasPoint(glm::vec2 viewport) const {
  return ScreenToCanvasPoint(viewport * screenSize());
}

glm::mat4 Camera::WorldToCameraMatrix() const {
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), gameObject().WorldPosition()) *
                                  glm::mat4_cast(gameObject().WorldRotation());
  return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
  // Uses the same vertical angle and aspect as WorldToViewportPoint, so drawn geometry lines up
  // with converted points.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

void Camera::OnEnable() {
  // A repeated enable keeps the camera's place; one that was disabled in between rejoins at the
  // back, which can change Main's choice.
  if (std::find(ActiveCameras().begin(), ActiveCameras().end(), this) == ActiveCameras().end())
    ActiveCameras().push_back(this);
}

void Camera::OnDisable() {
  Forget(this);
}

Camera::~Camera() {
  // The list holds raw pointers, so a camera must leave it before it dies; erasing one already
  // gone does nothing.
  Forget(this);
}

}  // namespace quenvale
