/*
 * Checks the camera's conversions between world, screen, viewport and canvas points, and how the
 * main camera is chosen. The fixture uses a square 1000 pixel screen and a 90 degree view, so
 * expected points can be worked out by hand; the pose suite replaces both and checks that
 * conversions undo each other. In screen and viewport points, z carries the depth along the
 * camera's forward axis.
 */
#include "platform/render/Camera.h"

#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "UiTestFixture.h"

namespace quenvale {
namespace {

// Compares each axis by itself, so the tolerance bounds the error per component and not the
// distance.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public ::testing::Test, public uitest::UiFixture {
 protected:
  CameraTest() {
    engine.SetScreenSize({1000.0f, 1000.0f});
    camera = &scene.CreateRoot("Main Camera").AddComponent<Camera>();
    camera->fieldOfView = 90.0f;  // at depth d the view spans -d..d on both axes of a square screen
  }
  Camera* camera = nullptr;
};

struct KnownPoint {
  glm::vec3 world;
  glm::vec3 screen;
};

TEST_F(CameraTest, AnUnrotatedCameraLooksAlongPlusZWithYUpAndXRight) {
  // At depth 4 the view spans -4 to 4, so (-2, 2) lies a quarter of the way across and three
  // quarters of the way up: (250, 750).
  const KnownPoint cases[] = {
      {{0, 0, 5}, {500, 500, 5}},    // straight ahead, in the middle
      {{5, 0, 5}, {1000, 500, 5}},   // right edge
      {{0, -5, 5}, {500, 0, 5}},     // bottom edge (screen y grows upwards)
      {{-2, 2, 4}, {250, 750, 4}},   // up and to the left
      {{0, 0, -5}, {500, 500, -5}},  // behind the camera: negative depth
  };
  for (const KnownPoint& c : cases) {
    SCOPED_TRACE(testing::Message() << "world " << c.world.x << "," << c.world.y << "," << c.world.z);
    ExpectNear(camera->WorldToScreenPoint(c.world), c.screen);
    // Viewport points run from 0 to 1 across the screen, which is 1000 pixels each way here; the
    // depth is passed on undivided.
    ExpectNear(camera->WorldToViewportPoint(c.world), glm::vec3(glm::vec2(c.screen) / 1000.0f, c.screen.z));
  }
}

struct Pose {
  const char* name;
  glm::vec3 position;
  glm::vec3 eulerDegrees;
  glm::vec2 screen;
};

class CameraRoundTripTest : public CameraTest, public ::testing::WithParamInterface<Pose> {};

TEST_P(CameraRoundTripTest, ScreenWorldAndViewportPointsConvertBothWays) {
  const Pose& pose = GetParam();
  engine.SetScreenSize(pose.screen);
  camera->fieldOfView = 60.0f;
  camera->gameObject().transform.localPosition = pose.position;
  // The pose is written in degrees and glm builds the quaternion from radians.
  camera->gameObject().transform.localRotation = glm::quat(glm::radians(pose.eulerDegrees));

  // Two opposite corners, a far point and one closer than a unit, each with its depth in z.
  const glm::vec3 screenPoints[] = {
      {0, 0, 1}, {pose.screen.x, pose.screen.y, 5}, {123, 456, 1000}, {10, 900, 0.5f}};
  for (const glm::vec3& screen : screenPoints) {
    const glm::vec3 world = camera->ScreenToWorldPoint(screen);
    // Looser than the default, as float rounding grows with pixel values near 2000 and a depth of
    // 1000.
    ExpectNear(camera->WorldToScreenPoint(world), screen, 1e-2f);
    const glm::vec3 viewport = camera->ScreenToViewportPoint(screen);
    ExpectNear(camera->ViewportToScreenPoint(viewport), screen);
    ExpectNear(camera->ViewportToWorldPoint(viewport), world, 1e-2f);
    // The depth is the distance along the camera's forward axis.
    const glm::vec3 forward = camera->gameObject().WorldRotation() * glm::vec3(0, 0, 1);
    // Projecting onto the forward axis matters for points off the centre: their straight distance
    // from the camera is longer than their depth.
    EXPECT_NEAR(glm::dot(world - pose.position, forward), screen.z, 1e-2f);
  }
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraRoundTripTest,
                         ::testing::Values(Pose{"AtOrigin", {0, 0, 0}, {0, 0, 0}, {1080, 1920}},
                                           Pose{"BackFromTheRoll", {0, 1, -10}, {0, 0, 0}, {1080, 1920}},
                                           Pose{"TurnedAndTilted", {3, -2, 7}, {20, -35, 10}, {1080, 1920}},
                                           Pose{"Landscape", {0, 0, -3}, {0, 90, 0}, {2400, 1080}}),
                         [](const ::testing::TestParamInfo<Pose>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(CameraTest, TurningRightAboutYLooksAlongPlusX) {
  // A quarter turn about Y carries the forward axis from +Z to +X, so (5, 0, 0) is dead ahead at
  // depth 5.
  camera->gameObject().transform.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  ExpectNear(camera->WorldToScreenPoint({5, 0, 0}), {500, 500, 5});
  ExpectNear(camera->ScreenToWorldPoint({500, 500, 2}), {2, 0, 0});
}

TEST_F(CameraTest, CanvasPointsFollowTheCanvasMapping) {
  engine.SetScreenSize({540.0f, 960.0f});  // half the reference: one canvas unit is half a pixel
  EXPECT_EQ(camera->ScreenToCanvasPoint({270.0f, 480.0f}), glm::vec2(540.0f, 960.0f));
  // The viewport's top left corner is the canvas's top left. This screen has the canvas's
  // proportions, so no bands shift the result.
  EXPECT_EQ(camera->ViewportToCanvasPoint({0.0f, 1.0f}), glm::vec2(0.0f, 1920.0f));
  const glm::vec2 center = camera->WorldToCanvasPoint({0, 0, 5});
  EXPECT_NEAR(center.x, 540.0f, 1e-3f);
  EXPECT_NEAR(center.y, 960.0f, 1e-3f);
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithTheScreenPoints) {
  camera->gameObject().transform.localPosition = {1, 2, -3};
  const glm::vec3 world{2, 3, 4};
  // Seen from the camera the point is at (1, 1, 7), so after the division by w both axes give 1/7,
  // which is about pixel 571 of 1000.
  const glm::vec4 clip = camera->ProjectionMatrix() * camera->WorldToCameraMatrix() * glm::vec4(world, 1);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  const glm::vec3 screen = camera->WorldToScreenPoint(world);
  EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 1000.0f, screen.x, 1e-2f);
  EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 1000.0f, screen.y, 1e-2f);
}

TEST_F(CameraTest, MainIsTheFirstActiveCameraMarkedMain) {
  EXPECT_EQ(Camera::Main(engine), camera);
  Camera& other = scene.CreateRoot("UI Camera").AddComponent<Camera>();
  // The fixture's camera was main without its flag being set in this file; taking it out shows
  // that an unmarked camera does not step in.
  camera->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(engine), nullptr);  // the other one is not marked
  other.isMain = true;
  EXPECT_EQ(Camera::Main(engine), &other);
  // Coming back does not win the place back: the other camera has been active for longer.
  camera->gameObject().SetActive(true);
  EXPECT_EQ(Camera::Main(engine), &other);  // active first

  // The lookup is per engine, so the cameras of the first one do not show up here.
  Engine elsewhere;
  EXPECT_EQ(Camera::Main(elsewhere), nullptr);
}

}  // namespace
}  // namespace quenvale
