#include "frontend/sdl/RollMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenvale {

namespace {

// A tube of radius r from y0 to y1; normals point away from the axis (outward) or towards it.
MeshSurface Tube(MeshPart part, float radius, float y0, float y1, int segments, int rings, bool outward) {
  MeshSurface surface;
  surface.part = part;
  const float sign = outward ? 1.0f : -1.0f;
  // One column more than segments: the seam gets its own vertices so u runs 0..1 without wrapping.
  for (int ring = 0; ring <= rings; ++ring) {
    const float v = static_cast<float>(ring) / static_cast<float>(rings);
    const float y = y0 + (y1 - y0) * v;
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float angle = u * 2.0f * std::numbers::pi_v<float>;
      const glm::vec3 radial{std::cos(angle), 0.0f, std::sin(angle)};
      surface.vertices.push_back({radial * radius + glm::vec3(0.0f, y, 0.0f), radial * sign, {u, 1.0f - v}});
    }
  }
  const int columns = segments + 1;
  for (int ring = 0; ring < rings; ++ring) {
    for (int s = 0; s < segments; ++s) {
      const int a = ring * columns + s;
      const int b = a + 1;
      const int c = a + columns;
      const int d = c + 1;
      // Wound counter-clockwise seen from the side the normals point to.
      if (outward) {
        surface.indices.insert(surface.indices.end(), {a, c, b, b, c, d});
      } else {
        surface.indices.insert(surface.indices.end(), {a, b, c, b, d, c});
      }
    }
  }
  return surface;
}

// The flat ring between the two radii at height y, facing up (+y) or down.
void AddEnd(MeshSurface& surface, float inner, float outer, float y, int segments, bool up) {
  const int base = static_cast<int>(surface.vertices.size());
  const glm::vec3 normal{0.0f, up ? 1.0f : -1.0f, 0.0f};
  for (int s = 0; s <= segments; ++s) {
    const float angle =
        static_cast<float>(s) / static_cast<float>(segments) * 2.0f * std::numbers::pi_v<float>;
    const glm::vec2 dir{std::cos(angle), std::sin(angle)};
    for (float radius : {inner, outer}) {
      const glm::vec2 p = dir * radius;
      // Mapped flat over the square around the outer circle: the picture is drawn for that square.
      const glm::vec2 uv = glm::vec2(0.5f) + p / (2.0f * outer);
      surface.vertices.push_back({{p.x, y, p.y}, normal, uv});
    }
  }
  for (int s = 0; s < segments; ++s) {
    const int i0 = base + s * 2;  // inner
    const int o0 = i0 + 1;        // outer
    const int i1 = i0 + 2;
    const int o1 = i0 + 3;
    if (up) {
      surface.indices.insert(surface.indices.end(), {i0, i1, o0, o0, i1, o1});
    } else {
      surface.indices.insert(surface.indices.end(), {i0, o0, i1, o0, o1, i1});
    }
  }
}

}  // namespace

Mesh MakeRollMesh(const RollShape& shape) {
  const int segments = std::max(shape.segments, 3);
  const int rings = std::max(shape.rings, 1);
  const float half = shape.height * 0.5f;
  const float inner = std::clamp(shape.innerRadius, 0.0f, shape.outerRadius);

  Mesh mesh;
  mesh.surfaces.push_back(Tube(MeshPart::PaperSide, shape.outerRadius, -half, half, segments, rings, true));
  mesh.surfaces.push_back(Tube(MeshPart::CoreSide, inner, -half, half, segments, rings, false));
  MeshSurface ends;
  ends.part = MeshPart::PaperEnd;
  AddEnd(ends, inner, shape.outerRadius, half, segments, true);
  AddEnd(ends, inner, shape.outerRadius, -half, segments, false);
  mesh.surfaces.push_back(std::move(ends));
  return mesh;
}

}  // namespace quenvale
