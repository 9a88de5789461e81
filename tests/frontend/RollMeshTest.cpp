/*
 * Checks the shape of the roll mesh, then the step that turns a mesh into lit screen triangles.
 * The mesh tests look at the solid in its own space, where its axis is Y. The projector tests send
 * that mesh through one camera setup, changing only the model matrix or the tint, and judge the
 * triangles by part, position, depth and colour. Sorting is a separate step after projection,
 * needed wherever the painter's order matters.
 */
#include "frontend/sdl/RollMesh.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "frontend/sdl/MeshProjector.h"

namespace quenvale {
namespace {

// A camera 8 units in front of the origin looking at it along +Z, as the game's camera looks at the roll.
ProjectionSetup FrontView(const glm::mat4& model = glm::mat4(1.0f)) {
  ProjectionSetup setup;
  setup.model = model;
  setup.view = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 8.0f));  // camera at z = -8
  // Left-handed, so depth grows away from the camera: the origin lands at view depth 8, between
  // the near plane at 0.3 and the far plane at 1000. The 60 degrees are the vertical angle.
  setup.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 1000.0f);
  setup.screenSize = {540.0f, 960.0f};
  return setup;
}

TEST(RollMeshTest, NormalsAreUnitAndPointOutOfTheSolid) {
  const RollShape shape;
  const Mesh mesh = MakeRollMesh(shape);
  ASSERT_EQ(mesh.surfaces.size(), 3u);
  for (const MeshSurface& surface : mesh.surfaces) {
    ASSERT_FALSE(surface.indices.empty());
    // The loop reads up to t + 2, so a count that is no multiple of three has to stop the test
    // here.
    ASSERT_EQ(surface.indices.size() % 3, 0u);
    for (std::size_t t = 0; t < surface.indices.size(); t += 3) {
      const MeshVertex& a = surface.vertices[surface.indices[t]];
      const MeshVertex& b = surface.vertices[surface.indices[t + 1]];
      const MeshVertex& c = surface.vertices[surface.indices[t + 2]];
      // The winding agrees with the normals.
      const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      // Strictly above zero, so a triangle without area fails as well as one wound the wrong way.
      EXPECT_GT(glm::dot(face, a.normal), 0.0f);
      EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-5f);
      // The roll stands along Y, so x and z alone give the distance from its axis.
      const glm::vec2 radial{a.position.x, a.position.z};
      const float outward = glm::dot(glm::vec2(a.normal.x, a.normal.z), radial);
      switch (surface.part) {
        case MeshPart::PaperSide:
          EXPECT_NEAR(glm::length(radial), shape.outerRadius, 1e-4f);
          EXPECT_GT(outward, 0.0f);
          break;
        case MeshPart::CoreSide:
          EXPECT_NEAR(glm::length(radial), shape.innerRadius, 1e-4f);
          EXPECT_LT(outward, 0.0f) << "the core's wall faces the hole";
          break;
        case MeshPart::PaperEnd:
          EXPECT_NEAR(std::abs(a.position.y), shape.height / 2, 1e-5f);
          EXPECT_EQ(a.normal.y, a.position.y > 0 ? 1.0f : -1.0f);
          break;
      }
    }
  }
}

TEST(RollMeshTest, SideTextureWrapsOnceAroundWithoutReusingTheSeam) {
  const Mesh mesh = MakeRollMesh();
  float lowest = 1.0f;
  float highest = 0.0f;
  // The seam needs vertices of its own at u = 1. If the last segment shared those at u = 0, the
  // highest value would stay below 1 and the picture would run backwards across that segment. The
  // side is taken by index, so it has to stay the first surface.
  for (const MeshVertex& v : mesh.surfaces[0].vertices) {
    lowest = std::min(lowest, v.uv.x);
    highest = std::max(highest, v.uv.x);
  }
  EXPECT_FLOAT_EQ(lowest, 0.0f);
  EXPECT_FLOAT_EQ(highest, 1.0f);
}

TEST(MeshProjectorTest, AnUprightRollFacingTheCameraIsCentredAndSymmetric) {
  const Mesh mesh = MakeRollMesh();
  std::vector<ProjectedTriangle> triangles;
  ProjectMesh(mesh, FrontView(), triangles);
  ASSERT_FALSE(triangles.empty());
  glm::vec2 low(1e9f);
  glm::vec2 high(-1e9f);
  for (const ProjectedTriangle& t : triangles) {
    for (const ProjectedVertex& v : t.vertices) {
      low = glm::min(low, v.position);
      high = glm::max(high, v.position);
    }
  }
  EXPECT_NEAR((low.x + high.x) / 2, 270.0f, 1.0f);
  EXPECT_NEAR((low.y + high.y) / 2, 480.0f, 1.0f);
  // Seen level from the front, neither end shows. The far half of the core's inside faces the camera, but
  // lies behind the whole front of the wall, so the painter's order hides it.
  SortBackToFront(triangles);
  bool wallSeen = false;
  for (const ProjectedTriangle& t : triangles) {
    EXPECT_NE(t.part, MeshPart::PaperEnd);
    if (t.part == MeshPart::PaperSide)
      wallSeen = true;
    else
      EXPECT_FALSE(wallSeen) << "a core triangle drawn after the wall";
  }
}

TEST(MeshProjectorTest, TiltingTheTopTowardsTheCameraShowsTheEndAndTheHole) {
  // Turning by -30 degrees about X moves a point on the axis at height y to z = -0.5 y, so the top
  // comes nearer to the camera at z = -8.
  const glm::mat4 tilt = glm::rotate(glm::mat4(1.0f), glm::radians(-30.0f), glm::vec3(1.0f, 0.0f, 0.0f));
  const Mesh mesh = MakeRollMesh();
  std::vector<ProjectedTriangle> triangles;
  ProjectMesh(mesh, FrontView(tilt), triangles);
  int ends = 0;
  int core = 0;
  for (const ProjectedTriangle& t : triangles) {
    ends += t.part == MeshPart::PaperEnd;
    core += t.part == MeshPart::CoreSide;
  }
  EXPECT_GT(ends, 0);
  EXPECT_GT(core, 0) << "the far inside of the core shows through the hole";
  // Exactly one end (the top): its triangles all lie in the upper part of the picture.
  for (const ProjectedTriangle& t : triangles) {
    // Screen y grows downwards, so the upper half lies below 480.
    if (t.part == MeshPart::PaperEnd) {
      EXPECT_LT(t.vertices[0].position.y, 480.0f);
    }
  }
  SortBackToFront(triangles);
  for (std::size_t i = 1; i < triangles.size(); ++i)
    EXPECT_GE(triangles[i - 1].depth, triangles[i].depth);
}

TEST(MeshProjectorTest, SurfacesFacingTheLightAreBrighterAndTheTintMultiplies) {
  ProjectionSetup setup = FrontView();
  setup.tint = {1.0f, 0.5f, 0.5f, 0.8f};
  std::vector<ProjectedTriangle> triangles;
  ProjectMesh(MakeRollMesh(), setup, triangles);
  // The light comes from the left: the leftmost part of the wall is lit more than the rightmost.
  const ProjectedVertex* left = nullptr;
  const ProjectedVertex* right = nullptr;
  for (const ProjectedTriangle& t : triangles) {
    for (const ProjectedVertex& v : t.vertices) {
      if (!left || v.position.x < left->position.x)
        left = &v;
      if (!right || v.position.x > right->position.x)
        right = &v;
    }
  }
  EXPECT_GT(left->color.r, right->color.r);
  // The tint has red 1 and green 0.5, so green is half of red however strong the light is. Alpha
  // is not lit.
  EXPECT_NEAR(left->color.g, left->color.r * 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(left->color.a, 0.8f);
}

TEST(MeshProjectorTest, NothingBehindTheCameraIsDrawn) {
  // The model's z of -20 plus the view's 8 gives depth -12. Projected without a check, it would be
  // divided by a negative w and appear upside down.
  ProjectionSetup setup = FrontView(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -20.0f)));
  std::vector<ProjectedTriangle> triangles;
  ProjectMesh(MakeRollMesh(), setup, triangles);
  EXPECT_TRUE(triangles.empty());
}

TEST(MeshProjectorTest, ConvexHullKeepsOnlyTheCorners) {
  // Besides the corners there are two points inside, (2, 0) on an edge and (4, 4) a second time;
  // none of them may add a corner.
  const std::vector<glm::vec2> points = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}, {1, 3}, {2, 0}, {4, 4}};
  const std::vector<glm::vec2> hull = ConvexHull(points);
  ASSERT_EQ(hull.size(), 4u);
  for (const glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(4, 0), glm::vec2(4, 4), glm::vec2(0, 4)})
    EXPECT_NE(std::find(hull.begin(), hull.end(), corner), hull.end());
  EXPECT_EQ(ConvexHull({{1, 1}, {1, 1}}).size(), 1u);
}

}  // namespace
}  // namespace quenvale
