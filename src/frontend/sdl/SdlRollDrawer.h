#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "art/ProceduralArt.h"
#include "frontend/sdl/MeshProjector.h"
#include "frontend/sdl/RollMesh.h"
#include "frontend/sdl/SdlDrawContext.h"
#include "frontend/sdl/SdlLitPicture.h"

namespace quenvale {

class Camera;
class MeshRenderer;
struct CachedTexture;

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
  // Whether a roll and outline that did not move or change since they were last drawn are copied from
  // their textures instead of being drawn again (the same pixels either way, within rounding).
  void SetCaching(bool on) { caching_ = on; }
  // The kept pictures are gone (the renderer lost its render targets): draw them again.
  void Forget() { canvasValid_ = outlineValid_ = false; }

 private:
  // Where the corners of the box around the mesh land on the screen: while none of them moves by more
  // than a small fraction of a pixel, no point of the mesh does.
  struct Pose {
    std::array<glm::vec2, 8> corners{};
    bool valid = false;
    bool Near(const Pose& other) const;
  };
  Pose PoseOf(const ProjectionSetup& setup) const;
  // The mesh and its glow lie wholly where the frame will not show them (SdlDrawContext::unseenWorld).
  bool Unseen(const SdlDrawContext& context, const ProjectionSetup& setup) const;
  ProjectionSetup Setup(const SdlDrawContext& context, const MeshRenderer& renderer,
                        const Camera& camera) const;
  void DrawRoll(const SdlDrawContext& context, const MeshRenderer& renderer, const Camera& camera);
  void DrawOutline(const SdlDrawContext& context, const MeshRenderer& renderer, const Camera& camera);
  // The picture of the roll's flat ends, for the size of its hole.
  Pixels EndPicture() const;
  // The roll's triangles (triangles_) as drawn onto the canvas, in vertices_ and batches_: shaded at their
  // corners, or with their shades put into their pictures (false where that cannot be done).
  void ShadedTriangles(const CachedTexture& paper, const CachedTexture& end, const CachedTexture& core,
                       glm::vec2 low);
  bool LitTriangles(const SdlDrawContext& context, const CachedTexture& paper, const CachedTexture& end,
                    const CachedTexture& core, glm::vec2 low);
  // One triangle onto the batch of its picture; without a shade its corners are white.
  void AddTriangle(const ProjectedTriangle& t, SDL_Texture* texture, std::optional<glm::vec4> shade,
                   glm::vec2 low);
  // Draws the roll's triangles onto its canvas; false when none of it is on the screen.
  bool DrawRollCanvas(const SdlDrawContext& context, const ProjectionSetup& setup, const CachedTexture& paper,
                      const CachedTexture& end, const CachedTexture& core, SDL_Color clear);
  // The outline's triangles, in vertices_; false when the roll has no silhouette on the screen. Textured,
  // the fading band goes into band_, drawn across the glow's picture instead of shaded.
  bool OutlineTriangles(const ProjectionSetup& setup, bool textured);
  // The glow's picture across its band, for its colour.
  SDL_Texture* Glow(SDL_Renderer* sdl, SDL_Color color);
  // Puts the outline's triangles (in vertices_) into its own texture; false when they cover no pixel.
  bool DrawOutlineTexture(SDL_Renderer* renderer, const glm::vec4& color);
  // The roll's own texture, at least size pixels large.
  SDL_Texture* Canvas(SDL_Renderer* renderer, glm::ivec2 size);

  RollShape shape_;
  int supersampling_ = 2;
  Mesh mesh_;
  std::array<glm::vec3, 8> box_{};  // the corners of the box around the mesh
  std::vector<ProjectedTriangle> triangles_;
  std::vector<SDL_Vertex> vertices_;
  TexturePtr canvas_;
  glm::ivec2 canvasSize_{0};

  // What the canvas holds: the pictures, the clear colour (which carries the tint) and the resolution.
  struct RollKey {
    SDL_Texture* paper = nullptr;
    SDL_Texture* end = nullptr;
    SDL_Texture* core = nullptr;
    SDL_Color clear{0, 0, 0, 0};
    int supersampling = 1;
    bool operator==(const RollKey& o) const {
      return paper == o.paper && end == o.end && core == o.core && clear.r == o.clear.r &&
             clear.g == o.clear.g && clear.b == o.clear.b && supersampling == o.supersampling;
    }
  };
  struct Batch {
    SDL_Texture* texture = nullptr;
    int first = 0;
    int count = 0;
  };
  bool caching_ = true;
  std::vector<Batch> batches_;
  std::string paperName_;
  // The roll's pictures with their light put in: the drawing that the kept canvas is made of (the
  // picture is the same; SDL's software renderer fills such triangles several times faster).
  SdlLitPicture litSide_;
  SdlLitPicture litCore_;
  std::array<SdlLitPicture, 2> litEnds_;  // one for each end that faces the camera
  std::vector<SDL_Color> sideShades_;
  std::vector<SDL_Color> coreShades_;
  std::vector<bool> sideUsed_;
  std::vector<bool> coreUsed_;
  RollKey drawnKey_;
  Pose drawnPose_;
  glm::ivec2 drawnLow_{0};   // where the canvas goes on the frame
  glm::ivec2 drawnArea_{0};  // and how much of the frame it covers
  bool canvasValid_ = false;
  TexturePtr outline_;
  glm::ivec2 outlineSize_{0};
  std::vector<SDL_Vertex> band_;
  static constexpr int kGlowTexels = 256;
  static constexpr float kGlowOuterU = (kGlowTexels - 0.5f) / kGlowTexels;  // inside the last texel
  TexturePtr glow_;
  SDL_Color glowColor_{0, 0, 0, 0};
  Pose outlinePose_;
  SDL_Color outlineColor_{0, 0, 0, 0};
  glm::ivec2 outlineLow_{0};
  glm::ivec2 outlineArea_{0};
  bool outlineValid_ = false;
};

}  // namespace quenvale
