/*
 * Turns lit 3D meshes into flat, coloured screen triangles on the CPU. ProjectMesh and the two
 * point functions send vertices through ToScreen, which alone decides what counts as visible.
 * ProjectMesh only appends, so several meshes can share one list before SortBackToFront orders it.
 * ConvexHull can turn the pixels from ProjectPoints into an outline.
 */
#include "frontend/sdl/MeshProjector.h"

#include <algorithm>

namespace quenvale {

namespace {

struct Projected {
  bool visible = false;  // in front of the near plane
  glm::vec2 screen{0.0f};
  float depth = 0.0f;
};

Projected ToScreen(const ProjectionSetup& setup, const glm::vec3& world) {
  const glm::vec4 camera = setup.view * glm::vec4(world, 1.0f);
  const glm::vec4 clip = setup.projection * camera;
  Projected p;
  p.depth = camera.z;
  // Tested before the divide, since w near zero or negative would blow up or mirror the point.
  if (clip.w <= 1e-6f || clip.z < -clip.w)
    return p;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  p.visible = true;
  // Flips y: on a 400 by 800 screen, ndc (0.5, 0.5) lands at pixel (300, 200).
  p.screen = {(ndc.x * 0.5f + 0.5f) * setup.screenSize.x, (0.5f - ndc.y * 0.5f) * setup.screenSize.y};
  return p;
}

}  // namespace

float LightRig::Brightness(glm::vec3 normal) const {
  // With wrap 0.35, a normal at right angles to the light still gets 0.35 / 1.35, about 0.26; zero
  // is reached at a dot product of -0.35.
  const float lambert = std::max(0.0f, (glm::dot(normal, towardLight) + wrap) / (1.0f + wrap));
  return ambient + diffuse * lambert;
}

void ProjectMesh(const Mesh& mesh, const ProjectionSetup& setup, std::vector<ProjectedTriangle>& out) {
  // The inverse transpose keeps normals perpendicular under uneven scaling; the model matrix must
  // be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(setup.model)));
  const glm::vec3 cameraPosition = glm::vec3(glm::inverse(setup.view) * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  for (const MeshSurface& surface : mesh.surfaces) {
    std::vector<glm::vec3> world(surface.vertices.size());
    std::vector<glm::vec3> normals(surface.vertices.size());
    std::vector<Projected> screen(surface.vertices.size());
    for (std::size_t i = 0; i < surface.vertices.size(); ++i) {
      world[i] = glm::vec3(setup.model * glm::vec4(surface.vertices[i].position, 1.0f));
      normals[i] = glm::normalize(normalMatrix * surface.vertices[i].normal);
      screen[i] = ToScreen(setup, world[i]);
    }
    for (std::size_t t = 0; t + 2 < surface.indices.size(); t += 3) {
      const int ids[3] = {surface.indices[t], surface.indices[t + 1], surface.indices[t + 2]};
      // A triangle crossing the near plane is dropped whole, not cut.
      if (!screen[ids[0]].visible || !screen[ids[1]].visible || !screen[ids[2]].visible)
        continue;
      const glm::vec3 centre = (world[ids[0]] + world[ids[1]] + world[ids[2]]) / 3.0f;
      // Facing is judged by the summed vertex normals, so index winding has no effect here.
      const glm::vec3 faceNormal = normals[ids[0]] + normals[ids[1]] + normals[ids[2]];
      if (glm::dot(faceNormal, cameraPosition - centre) <= 0.0f)
        continue;
      ProjectedTriangle triangle;
      triangle.part = surface.part;
      triangle.depth = (screen[ids[0]].depth + screen[ids[1]].depth + screen[ids[2]].depth) / 3.0f;
      for (int k = 0; k < 3; ++k) {
        const float light = setup.light.Brightness(normals[ids[k]]);
        ProjectedVertex& v = triangle.vertices[k];
        v.position = screen[ids[k]].screen;
        // Capped because full default light gives 0.5 + 0.55 = 1.05; alpha stays unlit.
        v.color = glm::vec4(glm::min(glm::vec3(setup.tint) * light, glm::vec3(1.0f)), setup.tint.a);
        v.uv = surface.vertices[ids[k]].uv;
      }
      out.push_back(triangle);
    }
  }
}

void SortBackToFront(std::vector<ProjectedTriangle>& triangles) {
  // Stable, so triangles of equal depth keep the order they were appended in.
  std::stable_sort(triangles.begin(), triangles.end(),
                   [](const ProjectedTriangle& a, const ProjectedTriangle& b) { return a.depth > b.depth; });
}

bool ProjectPoint(const ProjectionSetup& setup, glm::vec3 local, glm::vec2& out) {
  const Projected p = ToScreen(setup, glm::vec3(setup.model * glm::vec4(local, 1.0f)));
  // Written even on failure, when it is (0, 0).
  out = p.screen;
  return p.visible;
}

std::vector<glm::vec2> ProjectPoints(const Mesh& mesh, MeshPart part, const ProjectionSetup& setup) {
  std::vector<glm::vec2> points;
  for (const MeshSurface& surface : mesh.surfaces) {
    if (surface.part != part)
      continue;
    for (const MeshVertex& vertex : surface.vertices) {
      const Projected p = ToScreen(setup, glm::vec3(setup.model * glm::vec4(vertex.position, 1.0f)));
      if (p.visible)
        points.push_back(p.screen);
    }
  }
  return points;
}

std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> points) {
  std::sort(points.begin(), points.end(),
            [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Repeats sit side by side after the sort, as unique needs.
  points.erase(std::unique(points.begin(), points.end()), points.end());
  if (points.size() < 3)
    return points;
  auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  // Andrew's monotone chain: lower then upper half.
  std::vector<glm::vec2> hull(points.size() * 2);
  std::size_t k = 0;
  for (const glm::vec2& p : points) {
    // Pops right turns and straight runs, leaving only true corners.
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f)
      --k;
    hull[k++] = p;
  }
  // Walks back from the second-last point; lower keeps this pass from popping the finished lower
  // half.
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f)
      --k;
    hull[k++] = points[i];
  }
  // The walk ends on the starting point again, so that last entry is dropped.
  hull.resize(k - 1);
  return hull;
}

}  // namespace quenvale
