#pragma once

#include <algorithm>
#include <vector>

#include "frontend/sdl/MeshProjector.h"
#include "frontend/sdl/RollMesh.h"
#include "frontend/sdl/SdlDrawContext.h"

namespace quenvale {

class Camera;
class MeshRenderer;

// Draws the meshes the scene names by kind: the lit, textured roll ("ToiletPaperRoll") and the soft ring
// of light around its silhouette ("ToiletPaperRollOutline").
//
// SDL draws triangles without smoothing their edges, so the roll is drawn at a higher resolution (twice,
// by default) into a texture of its own and scaled down onto the frame: its outline comes out anti-aliased.
class SdlRollDrawer {
 public:
  static constexpr const char* kRollMesh = "ToiletPaperRoll";
  static constexpr const char* kOutlineMesh = "ToiletPaperRollOutline";

  explicit SdlRollDrawer(const RollShape& shape = {});
  SdlRollDrawer(const SdlRollDrawer&) = delete;
  SdlRollDrawer& operator=(const SdlRollDrawer&) = delete;

  static bool Knows(const MeshRenderer& renderer);
  // Distance along the camera's view of the mesh's centre (for ordering against other world drawings).
  static float Depth(const MeshRenderer& renderer, const Camera& camera);
  void Draw(const SdlDrawContext& context, const MeshRenderer& renderer, const Camera& camera);

  const RollShape& shape() const { return shape_; }
  // 1 draws straight onto the frame's resolution (cheaper where drawing runs on the processor).
  void SetSupersampling(int factor) { supersampling_ = std::clamp(factor, 1, 4); }
  int supersampling() const { return supersampling_; }

 private:
  ProjectionSetup Setup(const SdlDrawContext& context, const MeshRenderer& renderer,
                        const Camera& camera) const;
  void DrawRoll(const SdlDrawContext& context, const MeshRenderer& renderer, const Camera& camera);
  void DrawOutline(const SdlDrawContext& context, const MeshRenderer& renderer, const Camera& camera);
  // The roll's own texture, at least size pixels large.
  SDL_Texture* Canvas(SDL_Renderer* renderer, glm::ivec2 size);

  RollShape shape_;
  int supersampling_ = 2;
  Mesh mesh_;
  std::vector<ProjectedTriangle> triangles_;
  std::vector<SDL_Vertex> vertices_;
  TexturePtr canvas_;
  glm::ivec2 canvasSize_{0};
};

}  // namespace quenvale
