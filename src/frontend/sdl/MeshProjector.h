#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "frontend/sdl/RollMesh.h"

namespace quenvale {

// One directional light and an ambient term, for matte surfaces such as paper.
struct LightRig {
  glm::vec3 towardLight = glm::normalize(glm::vec3(-0.45f, 0.75f, -0.55f));  // world space, unit
  float ambient = 0.5f;
  float diffuse = 0.55f;
  // Lambert wrapped by this much, so the side turned away from the light fades gently instead of going
  // flat dark (soft light through paper).
  float wrap = 0.35f;

  // Brightness of a surface with this world normal.
  float Brightness(glm::vec3 normal) const;
};

// How a mesh is put on the screen.
struct ProjectionSetup {
  glm::mat4 model{1.0f};       // object to world
  glm::mat4 view{1.0f};        // world to camera space (x right, y up, z forward)
  glm::mat4 projection{1.0f};  // camera to clip space (depth -1 at the near plane .. 1 at the far plane)
  glm::vec2 screenSize{1.0f};  // pixels
  glm::vec4 tint{1.0f};        // multiplies the lit colour; its alpha fades the mesh
  LightRig light;
};

struct ProjectedVertex {
  glm::vec2 position{0.0f};  // pixels from the top-left corner, y down (as drawn)
  glm::vec4 color{1.0f};     // lit and tinted, 0..1
  glm::vec2 uv{0.0f};
};

struct ProjectedTriangle {
  ProjectedVertex vertices[3];
  float depth = 0.0f;  // distance along the camera's forward axis of the triangle's centre
  MeshPart part = MeshPart::PaperSide;
};

// Appends the triangles of mesh that face the camera and lie wholly in front of its near plane, lit per
// vertex. Faces turned away are dropped (the roll is a closed solid, so they are hidden anyway).
void ProjectMesh(const Mesh& mesh, const ProjectionSetup& setup, std::vector<ProjectedTriangle>& out);

// Painter's order: farthest first, so nearer triangles are drawn over farther ones.
void SortBackToFront(std::vector<ProjectedTriangle>& triangles);

// The screen pixel (top-left origin) of a point of the mesh, or false when it lies behind the near plane.
bool ProjectPoint(const ProjectionSetup& setup, glm::vec3 local, glm::vec2& out);

// Screen pixels (top-left origin) of the mesh's vertices of one part, for silhouettes.
std::vector<glm::vec2> ProjectPoints(const Mesh& mesh, MeshPart part, const ProjectionSetup& setup);

// The convex hull of points, counter-clockwise on screen (y down), without repeated or collinear points.
std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> points);

}  // namespace quenvale
