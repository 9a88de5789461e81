#include "frontend/sdl/SdlRollDrawer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "art/ProceduralArt.h"
#include "art/SpriteNames.h"
#include "frontend/sdl/SdlTextureCache.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

namespace {

// Inside the tube little light reaches.
constexpr float kCoreShade = 0.72f;

glm::vec3 NormalisedTint(glm::vec3 average) {
  const float brightest = std::max({average.r, average.g, average.b, 1e-3f});
  return average / brightest;
}

// How far a corner of the roll's box may move, in pixels, before the kept picture is drawn again. A roll
// at rest still turns by rounding errors every frame; measured from where it was drawn, the kept picture
// is never further off than this.
constexpr float kStillPixels = 1.0f / 16.0f;

void AddVertex(std::vector<SDL_Vertex>& out, glm::vec2 position, const glm::vec4& color, glm::vec2 uv) {
  out.push_back({{position.x, position.y}, ToSdlColor(color), {uv.x, uv.y}});
}

}  // namespace

SdlRollDrawer::SdlRollDrawer(const RollShape& shape) : shape_(shape), mesh_(MakeRollMesh(shape)) {
  glm::vec3 low(1e9f);
  glm::vec3 high(-1e9f);
  for (const MeshSurface& surface : mesh_.surfaces) {
    for (const MeshVertex& vertex : surface.vertices) {
      low = glm::min(low, vertex.position);
      high = glm::max(high, vertex.position);
    }
  }
  for (int i = 0; i < 8; ++i)
    box_[i] = {(i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z};
}

Pixels SdlRollDrawer::EndPicture() const {
  return ProceduralArt::RollEnd(512, shape_.innerRadius / shape_.outerRadius);
}

SdlRollDrawer::Pose SdlRollDrawer::PoseOf(const ProjectionSetup& setup) const {
  Pose pose;
  pose.valid = true;
  for (std::size_t i = 0; i < box_.size(); ++i)
    pose.valid = ProjectPoint(setup, box_[i], pose.corners[i]) && pose.valid;
  return pose;
}

bool SdlRollDrawer::Pose::Near(const Pose& other) const {
  if (!valid || !other.valid)
    return false;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const glm::vec2 moved = glm::abs(corners[i] - other.corners[i]);
    if (moved.x > kStillPixels || moved.y > kStillPixels)
      return false;
  }
  return true;
}

bool SdlRollDrawer::Unseen(const SdlDrawContext& context, const ProjectionSetup& setup) const {
  if (context.unseenWorld.w <= 0)
    return false;
  // Where every point of the mesh lands; the glow reaches out from the silhouette by a tenth of its size
  // (3 pixels at least), the drawing by 2 pixels.
  glm::vec2 low(1e9f);
  glm::vec2 high(-1e9f);
  for (const MeshSurface& surface : mesh_.surfaces) {
    for (const MeshVertex& vertex : surface.vertices) {
      glm::vec2 p;
      if (!ProjectPoint(setup, vertex.position, p))
        return false;
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
  }
  const float margin = std::max(3.0f, 0.1f * glm::length(high - low)) + 2.0f;
  return context.Unseen(low - margin, high + margin);
}

bool SdlRollDrawer::Knows(const MeshRenderer& renderer) {
  return renderer.mesh == kRollMesh || renderer.mesh == kOutlineMesh;
}

float SdlRollDrawer::Depth(const MeshRenderer& renderer, const Camera& camera) {
  const glm::vec4 centre =
      camera.WorldToCameraMatrix() * glm::vec4(renderer.gameObject().WorldPosition(), 1.0f);
  // The outline lies just behind the roll it surrounds.
  return renderer.mesh == kOutlineMesh ? centre.z + 1e-3f : centre.z;
}

ProjectionSetup SdlRollDrawer::Setup(const SdlDrawContext& context, const MeshRenderer& renderer,
                                     const Camera& camera) const {
  ProjectionSetup setup;
  setup.model = renderer.gameObject().LocalToWorld();
  setup.view = camera.WorldToCameraMatrix();
  setup.projection = camera.ProjectionMatrix();
  setup.screenSize = context.screenSize;
  if (renderer.material)
    setup.tint = renderer.material->color();
  return setup;
}

void SdlRollDrawer::Draw(const SdlDrawContext& context, const MeshRenderer& renderer, const Camera& camera) {
  if (!renderer.visible || Unseen(context, Setup(context, renderer, camera)))
    return;
  if (renderer.mesh == kRollMesh) {
    DrawRoll(context, renderer, camera);
  } else if (renderer.mesh == kOutlineMesh) {
    DrawOutline(context, renderer, camera);
  }
}

SDL_Texture* SdlRollDrawer::Canvas(SDL_Renderer* renderer, glm::ivec2 size) {
  if (!canvas_ || size.x > canvasSize_.x || size.y > canvasSize_.y) {
    // Grown in steps so that a roll that squashes and tilts does not make a new texture every frame.
    canvasSize_ = glm::max(canvasSize_, (size + 127) / 128 * 128);
    canvas_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    canvasSize_.x, canvasSize_.y));
    if (!canvas_)
      throw SdlError("cannot make the roll's drawing texture");
    SDL_SetTextureBlendMode(canvas_.get(), SDL_BLENDMODE_BLEND);
    canvasValid_ = false;
    SDL_SetTextureScaleMode(canvas_.get(), SDL_ScaleModeLinear);
  }
  return canvas_.get();
}

void SdlRollDrawer::DrawRoll(const SdlDrawContext& context, const MeshRenderer& renderer,
                             const Camera& camera) {
  const ProjectionSetup setup = Setup(context, renderer, camera);
  // The pictures of the three parts. The material's main texture is the paper; the ends take its colour.
  SdlTextureCache& textures = *context.textures;
  const auto& material = renderer.material;
  paperName_ = material && material->mainTexture() ? material->mainTexture()->pixelSource()
                                                   : sprite_names::Art(ProceduralArt::kRollPaper);
  const CachedTexture& paper = textures.Get(paperName_);
  const float innerRatio = shape_.innerRadius / shape_.outerRadius;
  const CachedTexture& end =
      textures.Generated("roll-end@" + std::to_string(innerRatio), [this] { return EndPicture(); });
  const CachedTexture& core = textures.Get(sprite_names::Art(ProceduralArt::kCardboard));
  // Cleared to the paper's own colour (fully transparent), so that scaling down blends the edge with the
  // paper rather than with black.
  const SDL_Color clear = ToSdlColor(glm::vec4(glm::vec3(setup.tint) * paper.averageColor * 0.85f, 0.0f));

  // A roll that has not moved or changed since it was drawn is on the canvas already.
  const RollKey key{paper.texture, end.texture, core.texture, clear, supersampling_};
  const Pose pose = PoseOf(setup);
  if (!caching_ || !canvasValid_ || !(key == drawnKey_) || !pose.Near(drawnPose_)) {
    canvasValid_ = DrawRollCanvas(context, setup, paper, end, core, clear);
    if (!canvasValid_)
      return;
    drawnKey_ = key;
    drawnPose_ = pose;
  }
  const glm::ivec2 scaled = drawnArea_ * supersampling_;
  const SDL_Rect source{0, 0, scaled.x, scaled.y};
  const SDL_Rect destination{drawnLow_.x, drawnLow_.y, drawnArea_.x, drawnArea_.y};
  SDL_SetTextureAlphaMod(canvas_.get(), static_cast<Uint8>(std::clamp(setup.tint.a, 0.0f, 1.0f) * 255.0f));
  SDL_RenderCopy(context.renderer, canvas_.get(), &source, &destination);
}

bool SdlRollDrawer::DrawRollCanvas(const SdlDrawContext& context, const ProjectionSetup& setup,
                                   const CachedTexture& paper, const CachedTexture& end,
                                   const CachedTexture& core, SDL_Color clear) {
  triangles_.clear();
  ProjectMesh(mesh_, setup, triangles_);
  if (triangles_.empty())
    return false;
  SortBackToFront(triangles_);

  // The part of the screen the roll covers, drawn at a higher resolution.
  glm::vec2 low(1e9f);
  glm::vec2 high(-1e9f);
  for (const ProjectedTriangle& t : triangles_) {
    for (const ProjectedVertex& v : t.vertices) {
      low = glm::min(low, v.position);
      high = glm::max(high, v.position);
    }
  }
  low = glm::max(glm::floor(low) - 2.0f, glm::vec2(0.0f));
  high = glm::min(glm::ceil(high) + 2.0f, context.screenSize);
  if (high.x <= low.x || high.y <= low.y)
    return false;
  const glm::ivec2 area = glm::ivec2(high - low);
  const glm::ivec2 scaled = area * supersampling_;

  // The triangles as drawn: consecutive triangles of one picture go in one call; the depth order decides
  // the rest.
  // A graphics card shades the corners for nothing: the lit pictures help the software renderer only.
  if (!caching_ || !context.software || setup.tint.a < 1.0f || !LitTriangles(context, paper, end, core, low))
    ShadedTriangles(paper, end, core, low);
  SDL_Renderer* sdl = context.renderer;
  SDL_Texture* frame = SDL_GetRenderTarget(sdl);
  SDL_Texture* canvas = Canvas(sdl, scaled);
  SDL_SetRenderTarget(sdl, canvas);
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl, clear.r, clear.g, clear.b, 0);
  const SDL_Rect used{0, 0, scaled.x, scaled.y};
  SDL_RenderFillRect(sdl, &used);
  for (const Batch& batch : batches_) {
    SDL_SetTextureColorMod(batch.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(batch.texture, 255);
    SDL_RenderGeometry(sdl, batch.texture, vertices_.data() + batch.first, batch.count, nullptr, 0);
  }
  SDL_SetRenderTarget(sdl, frame);
  vertices_.clear();
  drawnLow_ = glm::ivec2(low);
  drawnArea_ = area;
  return true;
}

void SdlRollDrawer::AddTriangle(const ProjectedTriangle& t, SDL_Texture* texture,
                                std::optional<glm::vec4> shade, glm::vec2 low) {
  if (batches_.empty() || batches_.back().texture != texture)
    batches_.push_back({texture, static_cast<int>(vertices_.size()), 0});
  for (const ProjectedVertex& v : t.vertices) {
    const glm::vec2 at = (v.position - low) * static_cast<float>(supersampling_);
    AddVertex(vertices_, at, shade ? v.color * *shade : glm::vec4(1.0f), v.uv);
  }
  batches_.back().count += 3;
}

void SdlRollDrawer::ShadedTriangles(const CachedTexture& paper, const CachedTexture& end,
                                    const CachedTexture& core, glm::vec2 low) {
  const glm::vec4 endShade(NormalisedTint(paper.averageColor), 1.0f);
  const glm::vec4 coreShade(glm::vec3(kCoreShade), 1.0f);
  vertices_.clear();
  batches_.clear();
  for (const ProjectedTriangle& t : triangles_) {
    if (t.part == MeshPart::PaperEnd)
      AddTriangle(t, end.texture, endShade, low);
    else if (t.part == MeshPart::CoreSide)
      AddTriangle(t, core.texture, coreShade, low);
    else
      AddTriangle(t, paper.texture, glm::vec4(1.0f), low);
  }
}

bool SdlRollDrawer::LitTriangles(const SdlDrawContext& context, const CachedTexture& paper,
                                 const CachedTexture& end, const CachedTexture& core, glm::vec2 low) {
  SdlTextureCache& textures = *context.textures;
  if (litSide_.from() != paper.texture)
    litSide_.SetSource(paper.texture, textures.Surface(paperName_).get());
  if (litCore_.from() != core.texture)
    litCore_.SetSource(core.texture, textures.Surface(sprite_names::Art(ProceduralArt::kCardboard)).get());
  if (litEnds_[0].from() != end.texture) {
    const SurfacePtr pixels = SdlTextureCache::SurfaceFromPixels(EndPicture());
    for (SdlLitPicture& lit : litEnds_)
      lit.SetSource(end.texture, pixels.get());
  }

  // The shade of each column of the two tubes (their corners share it along the roll's length) and of
  // each flat end, as the shaded triangles would have them.
  const int columns = std::max(shape_.segments, 3);
  auto column = [columns](const ProjectedVertex& v) {
    return std::clamp(static_cast<int>(std::lround(v.uv.x * static_cast<float>(columns))), 0, columns);
  };
  const glm::vec4 endShade(NormalisedTint(paper.averageColor), 1.0f);
  const glm::vec4 coreShade(glm::vec3(kCoreShade), 1.0f);
  sideShades_.assign(static_cast<std::size_t>(columns) + 1, SDL_Color{255, 255, 255, 255});
  coreShades_.assign(static_cast<std::size_t>(columns) + 1, SDL_Color{255, 255, 255, 255});
  // Only the strips between columns that triangles facing the camera span are drawn.
  sideUsed_.assign(static_cast<std::size_t>(columns), false);
  coreUsed_.assign(static_cast<std::size_t>(columns), false);
  std::array<std::vector<SDL_Color>, 2> endShades;
  std::size_t ends = 0;
  for (const ProjectedTriangle& t : triangles_) {
    if (t.part == MeshPart::PaperEnd) {
      const SDL_Color c = ToSdlColor(t.vertices[0].color * endShade);
      const auto same = [c](const std::vector<SDL_Color>& e) {
        return e[0].r == c.r && e[0].g == c.g && e[0].b == c.b && e[0].a == c.a;
      };
      if (std::none_of(endShades.begin(), endShades.begin() + static_cast<std::ptrdiff_t>(ends), same)) {
        if (ends == endShades.size())
          return false;
        endShades[ends++] = {c};
      }
      continue;
    }
    const bool inside = t.part == MeshPart::CoreSide;
    std::vector<SDL_Color>& shades = inside ? coreShades_ : sideShades_;
    const glm::vec4 shade = inside ? coreShade : glm::vec4(1.0f);
    int first = columns;
    for (const ProjectedVertex& v : t.vertices) {
      shades[static_cast<std::size_t>(column(v))] = ToSdlColor(v.color * shade);
      first = std::min(first, column(v));
    }
    (inside ? coreUsed_ : sideUsed_)[static_cast<std::size_t>(std::min(first, columns - 1))] = true;
  }
  SDL_Renderer* sdl = context.renderer;
  SDL_Texture* side = litSide_.Lit(sdl, sideShades_, &sideUsed_);
  SDL_Texture* inside = litCore_.Lit(sdl, coreShades_, &coreUsed_);
  std::array<SDL_Texture*, 2> flat{nullptr, nullptr};
  for (std::size_t k = 0; k < ends; ++k) {
    flat[k] = litEnds_[k].Lit(sdl, endShades[k]);
    if (!flat[k])
      return false;
  }
  if (!side || !inside)
    return false;

  vertices_.clear();
  batches_.clear();
  for (const ProjectedTriangle& t : triangles_) {
    SDL_Texture* texture = t.part == MeshPart::PaperSide ? side : inside;
    if (t.part == MeshPart::PaperEnd) {
      const SDL_Color c = ToSdlColor(t.vertices[0].color * endShade);
      const std::vector<SDL_Color>& first = endShades[0];
      texture = first[0].r == c.r && first[0].g == c.g && first[0].b == c.b && first[0].a == c.a ? flat[0]
                                                                                                 : flat[1];
    }
    AddTriangle(t, texture, std::nullopt, low);
  }
  return true;
}

void SdlRollDrawer::DrawOutline(const SdlDrawContext& context, const MeshRenderer& renderer,
                                const Camera& camera) {
  const ProjectionSetup setup = Setup(context, renderer, camera);
  SDL_Renderer* sdl = context.renderer;
  // A graphics card blends the glow's triangles straight onto the frame faster than it switches to its
  // texture and back.
  if (!caching_ || !context.software) {
    if (OutlineTriangles(setup, false)) {
      SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
      SDL_RenderGeometry(sdl, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
    }
    vertices_.clear();
    return;
  }
  // The glow is drawn once into a texture of its own, unblended: its triangles meet without overlapping,
  // so each pixel holds the glow's colour and coverage, and one blended copy puts it on the frame as
  // blending every triangle onto the frame would. The software renderer blends a triangle through a
  // scratch picture of its bounding box, which made this soft ring cost as much as the roll.
  const SDL_Color color = ToSdlColor(setup.tint);
  const Pose pose = PoseOf(setup);
  const bool sameColor = color.r == outlineColor_.r && color.g == outlineColor_.g &&
                         color.b == outlineColor_.b && color.a == outlineColor_.a;
  if (!outlineValid_ || !sameColor || !pose.Near(outlinePose_)) {
    outlineValid_ = OutlineTriangles(setup, true) && DrawOutlineTexture(sdl, setup.tint);
    vertices_.clear();
    if (!outlineValid_)
      return;
    outlinePose_ = pose;
    outlineColor_ = color;
  }
  const SDL_Rect source{0, 0, outlineArea_.x, outlineArea_.y};
  const SDL_Rect destination{outlineLow_.x, outlineLow_.y, outlineArea_.x, outlineArea_.y};
  SDL_SetTextureAlphaMod(outline_.get(), 255);
  SDL_RenderCopy(sdl, outline_.get(), &source, &destination);
}

bool SdlRollDrawer::OutlineTriangles(const ProjectionSetup& setup, bool textured) {
  vertices_.clear();
  band_.clear();
  const std::vector<glm::vec2> hull = ConvexHull(ProjectPoints(mesh_, MeshPart::PaperSide, setup));
  if (hull.size() < 3)
    return false;
  glm::vec2 centre(0.0f);
  for (const glm::vec2& p : hull)
    centre += p;
  centre /= static_cast<float>(hull.size());
  float radius = 0.0f;
  for (const glm::vec2& p : hull)
    radius = std::max(radius, glm::length(p - centre));
  // A glow a tenth of the roll's size wide, strongest at the silhouette and gone at its outer edge.
  const float width = std::max(3.0f, radius * 0.1f);
  const glm::vec4 color = setup.tint;
  const glm::vec4 faded(glm::vec3(color), 0.0f);

  const std::size_t n = hull.size();
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec2 a = hull[i];
    const glm::vec2 b = hull[(i + 1) % n];
    auto outward = [&](std::size_t k) {
      const glm::vec2 p = hull[k];
      const glm::vec2 before = hull[(k + n - 1) % n];
      const glm::vec2 after = hull[(k + 1) % n];
      glm::vec2 normal = glm::vec2(after.y - before.y, before.x - after.x);
      if (glm::dot(normal, p - centre) < 0.0f)
        normal = -normal;
      return glm::length(normal) > 0.0f ? glm::normalize(normal) : glm::vec2(0.0f);
    };
    const glm::vec2 aOut = a + outward(i) * width;
    const glm::vec2 bOut = b + outward((i + 1) % n) * width;
    // The silhouette filled (the roll covers it), and the band fading outwards: shaded from corner to
    // corner, or across the fading picture of the glow (SDL's software renderer shades slowly).
    if (!textured) {
      AddVertex(vertices_, centre, color, {0.0f, 0.0f});
      AddVertex(vertices_, a, color, {0.0f, 0.0f});
      AddVertex(vertices_, b, color, {0.0f, 0.0f});
    }
    std::vector<SDL_Vertex>& band = textured ? band_ : vertices_;
    const glm::vec4 inner = textured ? glm::vec4(1.0f) : color;
    const glm::vec4 outer = textured ? glm::vec4(1.0f) : faded;
    const glm::vec2 in{0.0f, 0.5f};
    const glm::vec2 out{textured ? kGlowOuterU : 0.0f, 0.5f};
    AddVertex(band, a, inner, in);
    AddVertex(band, aOut, outer, out);
    AddVertex(band, b, inner, in);
    AddVertex(band, b, inner, in);
    AddVertex(band, aOut, outer, out);
    AddVertex(band, bOut, outer, out);
  }
  if (textured) {
    // The silhouette in slices across it, from one end to the other: SDL's software renderer visits every
    // pixel of a triangle's bounding box, and the long thin triangles of a fan from the centre would
    // make it visit the silhouette many times over.
    std::size_t left = 0;
    std::size_t right = n - 1;
    while (right - left > 1) {
      for (std::size_t k : {left, left + 1, right})
        AddVertex(vertices_, hull[k], color, {0.0f, 0.0f});
      ++left;
      if (right - left > 1) {
        for (std::size_t k : {left, right - 1, right})
          AddVertex(vertices_, hull[k], color, {0.0f, 0.0f});
        --right;
      }
    }
  }
  return true;
}

SDL_Texture* SdlRollDrawer::Glow(SDL_Renderer* sdl, SDL_Color color) {
  if (glow_ && glowColor_.r == color.r && glowColor_.g == color.g && glowColor_.b == color.b &&
      glowColor_.a == color.a)
    return glow_.get();
  if (!glow_) {
    glow_.reset(SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kGlowTexels, 1));
    if (!glow_)
      return nullptr;
    SDL_SetTextureBlendMode(glow_.get(), SDL_BLENDMODE_NONE);
  }
  // The glow's colour at full strength at the silhouette, fading to nothing at its outer edge.
  std::array<std::uint32_t, kGlowTexels> texels{};
  for (int i = 0; i < kGlowTexels; ++i) {
    const float left = 1.0f - (static_cast<float>(i) + 0.5f) / static_cast<float>(kGlowTexels);
    const auto a = static_cast<std::uint32_t>(std::lround(static_cast<float>(color.a) * left));
    texels[static_cast<std::size_t>(i)] =
        a << 24 | std::uint32_t{color.r} << 16 | std::uint32_t{color.g} << 8 | color.b;
  }
  if (SDL_UpdateTexture(glow_.get(), nullptr, texels.data(), kGlowTexels * 4) != 0)
    return nullptr;
  glowColor_ = color;
  return glow_.get();
}

bool SdlRollDrawer::DrawOutlineTexture(SDL_Renderer* sdl, const glm::vec4& color) {
  glm::vec2 low(1e9f);
  glm::vec2 high(-1e9f);
  for (const auto* part : {&vertices_, &band_}) {
    for (const SDL_Vertex& v : *part) {
      low = glm::min(low, glm::vec2(v.position.x, v.position.y));
      high = glm::max(high, glm::vec2(v.position.x, v.position.y));
    }
  }
  low = glm::floor(low) - 1.0f;
  high = glm::ceil(high) + 1.0f;
  const glm::ivec2 size = glm::ivec2(high - low);
  if (size.x <= 0 || size.y <= 0)
    return false;
  for (auto* part : {&vertices_, &band_}) {
    for (SDL_Vertex& v : *part) {
      v.position.x -= low.x;
      v.position.y -= low.y;
    }
  }
  if (!outline_ || glm::any(glm::greaterThan(size, outlineSize_))) {
    outlineSize_ = glm::max(outlineSize_, (size + 127) / 128 * 128);
    outline_.reset(SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outlineSize_.x,
                                     outlineSize_.y));
    if (!outline_)
      throw SdlError("cannot make the roll outline's texture");
    SDL_SetTextureBlendMode(outline_.get(), SDL_BLENDMODE_BLEND);
  }
  SDL_Texture* frame = SDL_GetRenderTarget(sdl);
  SDL_SetRenderTarget(sdl, outline_.get());
  const SDL_Color c = ToSdlColor(glm::vec4(glm::vec3(color), 0.0f));
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, 0);
  const SDL_Rect used{0, 0, size.x, size.y};
  SDL_RenderFillRect(sdl, &used);
  SDL_RenderGeometry(sdl, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
  if (SDL_Texture* glow = Glow(sdl, ToSdlColor(color))) {
    SDL_RenderGeometry(sdl, glow, band_.data(), static_cast<int>(band_.size()), nullptr, 0);
  } else {
    // Without the glow's picture the band is left out rather than drawn wrong.
    band_.clear();
  }
  SDL_SetRenderTarget(sdl, frame);
  outlineLow_ = glm::ivec2(low);
  outlineArea_ = size;
  return true;
}

}  // namespace quenvale
