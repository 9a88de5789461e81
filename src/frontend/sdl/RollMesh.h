#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace quenvale {

// Which picture a surface of a mesh is drawn with.
enum class MeshPart {
  PaperSide,  // the paper's outside, wrapped once around (u around, v along the axis)
  PaperEnd,   // the two flat ends of the paper, mapped flat across the end (u = x, v = z)
  CoreSide,   // the cardboard tube seen through the hole
};

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit length, pointing out of the solid
  glm::vec2 uv{0.0f};
};

// Triangles of one part; indices into vertices, three per triangle.
struct MeshSurface {
  MeshPart part = MeshPart::PaperSide;
  std::vector<MeshVertex> vertices;
  std::vector<int> indices;
};

struct Mesh {
  std::vector<MeshSurface> surfaces;
};

// A roll of paper on a hollow cardboard core, standing on its axis: local y is the axis, the roll is
// centred on the origin. Lengths are in local units. At scale 1, 8.5 units in front of a camera with a
// vertical field of view of 60 degrees, the roll is about 60% as wide as a 9:16 screen.
struct RollShape {
  float outerRadius = 1.7f;
  float innerRadius = 0.62f;
  float height = 3.0f;
  int segments = 48;  // around the axis
  int rings = 4;      // along the axis, so that lighting and depth order follow the curve
};

// The closed surface of the roll: outer side, inner (core) side facing the hole, and the two annular ends.
Mesh MakeRollMesh(const RollShape& shape = {});

}  // namespace quenvale
