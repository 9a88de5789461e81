/*
 * Walks the object trees of the loaded scenes and draws their images, text, particles, videos and
 * carets, each object before its children, so that later ones paint over earlier ones. Draw and
 * DrawBackground share one walk, DrawRoots and then Visit, and differ in the roots they take. The
 * context, engine and frame pointers are set at the start of a pass and read by the helpers, which
 * therefore work only within one. Two searches, FindUnseen and FindHidden, follow the same drawing
 * order without drawing, to learn which pixels a later picture will replace, so that the world and
 * the blur can leave them out.
 */
#include "frontend/sdl/SdlUiRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/ProceduralArt.h"
#include "art/SpriteNames.h"
#include "frontend/sdl/SdlFonts.h"
#include "frontend/sdl/SdlTextCache.h"
#include "frontend/sdl/SdlTextureCache.h"
#include "platform/render/BackgroundLayer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/VideoPlayer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

namespace quenvale {

namespace {

// Recognised by its name because DrawRounded builds this sprite from strips and circle quarters,
// so its corners keep their radius whatever the shape of the box.
bool IsRounded(const Sprite& sprite) {
  return sprite.pixelSource() == sprite_names::Art(ProceduralArt::kRoundedRect);
}

glm::vec4 Multiply(const glm::vec4& a, const glm::vec4& b) {
  return a * b;
}

// How a colour is filled in: an opaque one is written as it is (blending it would give the same pixels,
// one at a time), any other blended.
SDL_BlendMode OpaqueOrBlend(SDL_Color color) {
  return color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

}  // namespace

void SdlUiRenderer::Draw(const SdlDrawContext& context, const Engine& engine, SDL_Texture* frame) {
  DrawRoots(context, engine, frame, false);
}

// Looks for the last picture that covers the whole screen before drawing anything. If there is
// one, clearing would be wasted and Visit skips all that comes before it; if not, the screen is
// cleared to the given colour. context_ is set ahead of the search because Covers reads it.
void SdlUiRenderer::DrawBackground(const SdlDrawContext& context, const Engine& engine, SDL_Color clear) {
  context_ = &context;
  cover_ = nullptr;
  for (const auto& scene : engine.sceneManager().scenes()) {
    if (!scene->isLoaded())
      continue;
    for (std::size_t i = 0; i < scene->rootCount(); ++i) {
      const GameObject& root = scene->root(i);
      if (root.GetComponent<BackgroundLayer>())
        cover_ = LastCover(root, cover_);
    }
  }
  if (!cover_) {
    SDL_SetRenderDrawBlendMode(context.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(context.renderer, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(context.renderer);
  }
  DrawRoots(context, engine, nullptr, true);
  cover_ = nullptr;
}

// Tests for an opaque picture that reaches all four edges: on a screen 1280 wide, a box from -2
// with a width of 1284 passes, one from 0 with a width of 1279 does not. A button is refused
// because its tint is multiplied in and may lower the alpha, a rounded sprite because its corners
// let through what lies below.
bool SdlUiRenderer::Covers(const Image& image) const {
  if (SdlBlur::IsBlurImage(image) || image.fillMethod != FillMethod::None || image.color.a < 1.0f ||
      image.gameObject().GetComponent<Button>())
    return false;
  if (image.sprite &&
      (IsRounded(*image.sprite) || !context_->textures->Get(image.sprite->pixelSource()).opaque))
    return false;
  const SDL_FRect rect = context_->CanvasToPixels(image.DrawnRect());
  return rect.x <= 0.0f && rect.y <= 0.0f && rect.x + rect.w >= context_->screenSize.x &&
         rect.y + rect.h >= context_->screenSize.y;
}

// Goes through the tree in the order Visit draws it, so each match replaces the one before and the
// last one drawn wins. It has to pass over the same inactive and dying objects as Visit: a cover
// that Visit never reached would leave everything undrawn. Handing found in and out carries the
// search across roots and scenes.
const Image* SdlUiRenderer::LastCover(const GameObject& object, const Image* found) const {
  if (!object.activeSelf() || object.destroyRequested())
    return found;
  // Inside a scroll view the picture is clipped to it.
  if (object.GetComponent<ScrollView>())
    return found;
  if (const auto* image = object.GetComponent<Image>(); image && Covers(*image))
    found = image;
  for (std::size_t i = 0; i < object.childCount(); ++i)
    found = LastCover(object.child(i), found);
  return found;
}

// The background flag selects the roots with a BackgroundLayer or those without, so the two passes
// together draw each root once. Clips are emptied first, and context_ is null again afterwards.
void SdlUiRenderer::DrawRoots(const SdlDrawContext& context, const Engine& engine, SDL_Texture* frame,
                              bool background) {
  context_ = &context;
  engine_ = &engine;
  frame_ = frame;
  clips_.clear();
  SDL_RenderSetClipRect(context.renderer, nullptr);
  for (const auto& scene : engine.sceneManager().scenes()) {
    if (!scene->isLoaded())
      continue;
    for (std::size_t i = 0; i < scene->rootCount(); ++i) {
      const GameObject& root = scene->root(i);
      if ((root.GetComponent<BackgroundLayer>() != nullptr) == background)
        Visit(root);
    }
  }
  SDL_RenderSetClipRect(context.renderer, nullptr);
  context_ = nullptr;
}

namespace {

// Passes over inactive and dying objects as Visit does, since a blur there would not be drawn. The
// first hit ends the search: one is enough to make the frame go through a texture.
bool BlursBelow(const GameObject& object, float screenWidth) {
  if (!object.activeSelf() || object.destroyRequested())
    return false;
  if (const auto* image = object.GetComponent<Image>(); image && SdlBlur::HasEffect(*image, screenWidth))
    return true;
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    if (BlursBelow(object.child(i), screenWidth))
      return true;
  }
  return false;
}

}  // namespace

bool SdlUiRenderer::Blurs(const Engine& engine, float screenWidth) {
  for (const auto& scene : engine.sceneManager().scenes()) {
    if (!scene->isLoaded())
      continue;
    for (std::size_t i = 0; i < scene->rootCount(); ++i) {
      if (BlursBelow(scene->root(i), screenWidth))
        return true;
    }
  }
  return false;
}

// Turning it off also drops what the blur has kept, so no old picture can come back when it is
// turned on again.
void SdlUiRenderer::SetCaching(bool on) {
  keepBlur_ = on;
  if (!on)
    blur_.Forget();
}

// Within one object the order is video, image, text, particles, children, caret. The caret comes
// after PopClip, so the object's own scroll view does not cut it, though one further up still
// does.
void SdlUiRenderer::Visit(const GameObject& object) {
  if (!object.activeSelf() || object.destroyRequested())
    return;
  const auto* image = object.GetComponent<Image>();
  if (cover_) {
    // Hidden by the picture that covers the screen, until it comes.
    if (image != cover_) {
      // No clip is pushed on this path, not even for a scroll view: LastCover never picks a
      // picture inside one, so nothing below it is drawn here.
      for (std::size_t i = 0; i < object.childCount(); ++i)
        Visit(object.child(i));
      return;
    }
    // Drawing starts with the cover itself. Its own children and all objects after it lie on top
    // and are visited normally.
    cover_ = nullptr;
  }
  if (const auto* video = object.GetComponent<VideoPlayer>())
    video_.Draw(*context_, *video);
  if (image) {
    if (SdlBlur::IsBlurImage(*image)) {
      // A blur reads the frame drawn so far, so without a frame texture it is left out. That is
      // the case for the whole background pass, which hands in nullptr.
      if (frame_)
        DrawBlur(*image);
    } else
      DrawImage(*image, object.GetComponent<Button>());
  }
  if (const auto* text = object.GetComponent<Text>())
    DrawText(*text);
  if (const auto* emitter = object.GetComponent<ParticleEmitter>();
      emitter && emitter->onCanvas && !emitter->particles().empty())
    DrawParticles(*emitter);
  const auto* scroll = object.GetComponent<ScrollView>();
  // Pushed only now so that the view's own picture and text are not cut to its box, just its
  // children. Each push needs its pop below, or the clip would stay on for the objects that
  // follow.
  if (scroll)
    PushClip(context_->CanvasToPixels(object.CanvasBox()));
  for (std::size_t i = 0; i < object.childCount(); ++i)
    Visit(object.child(i));
  if (scroll)
    PopClip();
  if (const auto* field = object.GetComponent<InputField>();
      field && field->IsFocused() && field->caretVisible())
    DrawCaret(*field);
}

// Collects all visible particles into one list of triangles and draws them with a single call.
// That works because they share one texture and carry their colours in their vertices.
void SdlUiRenderer::DrawParticles(const ParticleEmitter& emitter) {
  const std::string name =
      emitter.sprite ? emitter.sprite->pixelSource() : sprite_names::Art(ProceduralArt::kSoftDot);
  const CachedTexture& texture = context_->textures->Get(name);
  const glm::vec2 origin = emitter.gameObject().CanvasBox().Center();
  const float scale = context_->canvasScale();
  vertices_.clear();
  for (const Particle& particle : emitter.particles()) {
    if (particle.color.a <= 0.0f)
      continue;
    const glm::vec2 centre = context_->CanvasToPixels(origin + glm::vec2(particle.position));
    const float half = particle.size * 0.5f * scale;
    // Each flake turns as it flies, so the squares read as paper confetti.
    const float angle = particle.age * 6.0f + particle.lifetime * 40.0f;
    // u runs along the flake and v is u turned by a quarter and shortened. With a half size of 10
    // and an angle of 0, u is (10, 0) and v is (0, 6), a flake of 20 by 12 pixels.
    const glm::vec2 u{std::cos(angle) * half, std::sin(angle) * half};
    const glm::vec2 v{-u.y * 0.6f, u.x * 0.6f};
    const glm::vec2 corners[4] = {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
    const SDL_Color color = ToSdlColor(particle.color);
    const glm::vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    for (int index : {0, 1, 2, 0, 2, 3})
      vertices_.push_back({{corners[index].x, corners[index].y}, color, {uvs[index].x, uvs[index].y}});
  }
  if (vertices_.empty())
    return;
  SDL_SetTextureColorMod(texture.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture.texture, 255);
  SDL_RenderGeometry(context_->renderer, texture.texture, vertices_.data(),
                     static_cast<int>(vertices_.size()), nullptr, 0);
}

// The cases run from special to plain: a filled rectangle without a sprite, the rounded shape, a
// pie, a turned picture, and last a straight copy. Their order matters: a rounded sprite that is
// partly filled radially must miss DrawRounded, which knows no fill, and be cut from its picture
// instead.
void SdlUiRenderer::DrawImage(const Image& image, const Button* button) {
  glm::vec4 color = image.color;
  if (button)
    color = Multiply(color, button->CurrentTint());
  if (color.a <= 0.0f)
    return;
  const bool radial = image.fillMethod == FillMethod::Radial360;
  const float fill = image.fillMethod == FillMethod::None ? 1.0f : image.fillAmount();
  if (fill <= 0.0f)
    return;
  const SDL_FRect rect = context_->CanvasToPixels(image.DrawnRect());
  // Leaves before the texture is asked for, so a sprite scrolled out of view is not loaded just to
  // be clipped away.
  if (rect.w <= 0.0f || rect.h <= 0.0f || !Shows(rect))
    return;
  SDL_Renderer* renderer = context_->renderer;
  if (!image.sprite) {
    if (radial && fill < 1.0f) {
      DrawRadial(nullptr, rect, fill, color);
      return;
    }
    const SDL_Color c = ToSdlColor(color);
    SDL_SetRenderDrawBlendMode(renderer, OpaqueOrBlend(c));
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer, &rect);
    return;
  }
  if (IsRounded(*image.sprite) && !(radial && fill < 1.0f)) {
    DrawRounded(rect, color);
    return;
  }
  const CachedTexture& texture = context_->textures->Get(image.sprite->pixelSource());
  if (radial && fill < 1.0f) {
    DrawRadial(texture.texture, rect, fill, color);
    return;
  }
  // w is the cosine of half the turn, and its sign is ignored because a quaternion and its
  // negative mean the same rotation. A turn of 10 degrees gives about 0.996 and goes to
  // DrawTurned; below about 0.16 degrees the picture counts as upright.
  if (const glm::quat turn = image.gameObject().WorldRotation(); std::abs(turn.w) < 1.0f - 1e-6f) {
    DrawTurned(texture.texture, image.DrawnRect(), turn, color);
    return;
  }
  SetTextureTint(texture.texture, color);
  // A picture 200 pixels wide and filled to 0.25 shows its left 50 columns. At least one column is
  // kept, because SDL draws nothing from an empty source.
  if (image.fillMethod == FillMethod::Horizontal && fill < 1.0f) {
    // DrawnRect already holds only the filled part: show the same part of the picture.
    const SDL_Rect source{0, 0, std::max(1, static_cast<int>(std::lround(texture.size.x * fill))),
                          texture.size.y};
    SDL_RenderCopyF(renderer, texture.texture, &source, &rect);
  } else if (texture.opaque && color.a >= 1.0f) {
    // Copied as it is: the software renderer copies whole rows at once where it need not blend.
    SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopyF(renderer, texture.texture, nullptr, &rect);
    // The texture is shared through the cache, so blending goes back on: the next image with this
    // sprite may be faded, and would otherwise overwrite what lies under it.
    SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
  } else {
    SDL_RenderCopyF(renderer, texture.texture, nullptr, &rect);
  }
}

// The corners are turned in canvas units and converted to pixels afterwards, because y points up
// on the canvas and down on the screen. With half sizes of 20 and 10, a quarter turn
// counter-clockwise takes the top left corner from (-20, 10) to (-10, -20), and its picture corner
// goes with it.
void SdlUiRenderer::DrawTurned(SDL_Texture* texture, const CanvasRect& rect, const glm::quat& turn,
                               const glm::vec4& color) {
  const glm::vec2 centre = rect.Center();
  const glm::vec2 half = rect.Size() * 0.5f;
  // Top left, top right, bottom right, bottom left (canvas y up), each with its picture corner.
  const glm::vec2 local[4] = {{-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}, {-half.x, -half.y}};
  const glm::vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  glm::vec2 corners[4];
  for (int i = 0; i < 4; ++i)
    corners[i] = context_->CanvasToPixels(centre + glm::vec2(turn * glm::vec3(local[i], 0.0f)));
  const SDL_Color c = ToSdlColor(color);
  vertices_.clear();
  for (int index : {0, 1, 2, 0, 2, 3})
    vertices_.push_back({{corners[index].x, corners[index].y}, c, {uvs[index].x, uvs[index].y}});
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_RenderGeometry(context_->renderer, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                     nullptr, 0);
}

// Three strips and four corners tile the box exactly. For 100 by 40 with a radius of 12 they are a
// middle strip of 76 by 40, two side strips of 12 by 16 and four corners of 12 by 12, together
// 4000 pixels. An overlap would show as a denser patch in a translucent colour.
void SdlUiRenderer::DrawRounded(const SDL_FRect& area, const glm::vec4& color) {
  // Whole pixels, so that the corners and the strips between them meet without gaps or overlaps.
  const SDL_Rect rect = ToPixelRect(area);
  const int radius = RoundedRadius(rect);
  SDL_Renderer* renderer = context_->renderer;
  const SDL_Color c = ToSdlColor(color);
  SDL_SetRenderDrawBlendMode(renderer, OpaqueOrBlend(c));
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  // Happens when the box is a single pixel wide or high, or when the canvas scale rounds the
  // radius down to 0.
  if (radius <= 0) {
    SDL_RenderFillRect(renderer, &rect);
    return;
  }
  const SDL_Rect strips[3] = {
      {rect.x + radius, rect.y, rect.w - 2 * radius, rect.h},
      {rect.x, rect.y + radius, radius, rect.h - 2 * radius},
      {rect.x + rect.w - radius, rect.y + radius, radius, rect.h - 2 * radius},
  };
  SDL_RenderFillRects(renderer, strips, 3);
  const CachedTexture& circle = context_->textures->Get(sprite_names::Art(ProceduralArt::kCircle));
  SetTextureTint(circle.texture, color);
  // Half the width serves for both directions, so the circle's picture has to be square. Each
  // quarter is scaled to the corner's radius.
  const int half = circle.size.x / 2;
  const SDL_Rect sources[4] = {
      {0, 0, half, half}, {half, 0, half, half}, {0, half, half, half}, {half, half, half, half}};
  const SDL_Rect corners[4] = {
      {rect.x, rect.y, radius, radius},
      {rect.x + rect.w - radius, rect.y, radius, radius},
      {rect.x, rect.y + rect.h - radius, radius, radius},
      {rect.x + rect.w - radius, rect.y + rect.h - radius, radius, radius},
  };
  for (int i = 0; i < 4; ++i)
    SDL_RenderCopy(renderer, circle.texture, &sources[i], &corners[i]);
}

// Held to half the shorter side so that opposite corners cannot overlap: a box of 60 by 20 gets at
// most 10. Replaces uses it too, so its rectangle agrees with the strips DrawRounded fills.
int SdlUiRenderer::RoundedRadius(const SDL_Rect& rect) const {
  return std::min(static_cast<int>(std::lround(kCornerRadius * context_->canvasScale())),
                  std::min(rect.w, rect.h) / 2);
}

void SdlUiRenderer::DrawRadial(SDL_Texture* texture, const SDL_FRect& rect, float fill,
                               const glm::vec4& color) {
  // A pie from the top, clockwise: a fan from the centre to points on the edge of the rectangle. The
  // corners are points of their own so that the edges stay straight.
  const glm::vec2 half{rect.w * 0.5f, rect.h * 0.5f};
  const glm::vec2 centre{rect.x + half.x, rect.y + half.y};
  const float end = fill * 2.0f * std::numbers::pi_v<float>;
  std::vector<float> angles;
  for (int step = 0; step <= 72; ++step)
    angles.push_back(end * static_cast<float>(step) / 72.0f);
  // Corners past the end of the fill are left out. In a square box filled to 0.25 the end is a
  // quarter turn, so the top-right corner at an eighth is added and the other three are not.
  const float corner = std::atan2(half.x, half.y);  // the top-right corner, measured from straight up
  for (float a : {corner, std::numbers::pi_v<float> - corner, std::numbers::pi_v<float> + corner,
                  2.0f * std::numbers::pi_v<float> - corner}) {
    if (a < end)
      angles.push_back(a);
  }
  // Each slice joins two neighbours in the list, and the corners were appended behind the even
  // steps. Unsorted, slices would run backwards across the pie.
  std::sort(angles.begin(), angles.end());
  // Follows a ray from the centre to the nearer of the side and the top or bottom it heads for.
  // With half sizes of 40 and 20 and an angle of 45 degrees, the side is about 56.6 away and the
  // top 28.3, so the point lies on the top edge. The huge number stands in where the ray runs
  // parallel to an edge, and avoids a division by zero.
  auto edgePoint = [&](float angle) {
    const glm::vec2 direction{std::sin(angle), -std::cos(angle)};  // y down on screen
    const float tx = std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : 1e9f;
    const float ty = std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : 1e9f;
    return centre + direction * std::min(tx, ty);
  };
  const SDL_Color c = ToSdlColor(color);
  // The picture coordinate is the point's place within the box, so the picture stays still and
  // full-sized while the pie uncovers it.
  auto vertex = [&](glm::vec2 p) {
    const glm::vec2 uv{(p.x - rect.x) / rect.w, (p.y - rect.y) / rect.h};
    return SDL_Vertex{{p.x, p.y}, c, {uv.x, uv.y}};
  };
  vertices_.clear();
  for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
    vertices_.push_back(vertex(centre));
    vertices_.push_back(vertex(edgePoint(angles[i])));
    vertices_.push_back(vertex(edgePoint(angles[i + 1])));
  }
  if (texture) {
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  // Counts for the pie without a texture, which has no blend mode of its own to bring.
  SDL_SetRenderDrawBlendMode(context_->renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(context_->renderer, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                     nullptr, 0);
}

// An area that falls one pixel short of the right or bottom edge through rounding still counts as
// the whole screen: 1279 columns from 0 do on a screen 1280 wide. The result is cut to the screen,
// and empty when the box lies outside it.
SDL_Rect SdlUiRenderer::BlurArea(const Image& image) const {
  SDL_Rect area = ToPixelRect(context_->CanvasToPixels(image.DrawnRect()));
  // The blur covers the screen where its box does, bands beside the canvas included.
  const SDL_Rect screen{0, 0, static_cast<int>(context_->screenSize.x),
                        static_cast<int>(context_->screenSize.y)};
  if (area.x <= 0 && area.y <= 0 && area.x + area.w >= screen.w - 1 && area.y + area.h >= screen.h - 1)
    area = screen;
  SDL_Rect clipped;
  return SDL_IntersectRect(&area, &screen, &clipped) ? clipped : SDL_Rect{0, 0, 0, 0};
}

// Keeps the largest single rectangle found, not the union, because the context takes just one: 300
// by 200 wins over 400 by 100. The first blur with a spread is stored in blur and ends the search,
// since pictures drawn after it cannot hide what it has already read.
void SdlUiRenderer::FindUnseen(const GameObject& object, bool inScroll, SDL_Rect& opaque,
                               const Image*& blur) const {
  if (blur || !object.activeSelf() || object.destroyRequested())
    return;
  if (const auto* image = object.GetComponent<Image>()) {
    if (SdlBlur::IsBlurImage(*image)) {
      // One without a spread only tints, pixel by pixel: it reads nothing from around a pixel.
      const float radius =
          SdlBlur::RadiusPixels(image->material->GetFloat("_Size", 0.0f), context_->screenSize.x);
      if (SdlBlur::Levels(radius) > 0) {
        blur = image;
        return;
      }
    } else if (const SDL_Rect rect = inScroll ? SDL_Rect{0, 0, 0, 0} : Replaces(*image);
               rect.w * rect.h > opaque.w * opaque.h) {
      // What a scroll view holds is clipped to it.
      opaque = rect;
    }
  }
  // Once set, the flag goes down to all descendants, so pictures deeper inside a scroll view do
  // not count either, while blurs there are still found.
  const bool scroll = inScroll || object.GetComponent<ScrollView>() != nullptr;
  for (std::size_t i = 0; i < object.childCount() && !blur; ++i)
    FindUnseen(object.child(i), scroll, opaque, blur);
}

// Has to be called outside a drawing pass, as it sets context_ and leaves it null. The answer is
// the larger of two candidates: an opaque picture drawn before the first blur, or the inner part
// of one drawn after it. Empty means that the world must be drawn in full.
SDL_Rect SdlUiRenderer::UnseenWorld(const SdlDrawContext& context, const Engine& engine) {
  const SDL_Rect none{0, 0, 0, 0};
  if (!context.software)
    return none;
  context_ = &context;
  engine_ = &engine;
  // Before the first blur reads the frame, an opaque picture replaces what lies under it.
  SDL_Rect unseen = none;
  const Image* blur = nullptr;
  for (const auto& scene : engine.sceneManager().scenes()) {
    if (!scene->isLoaded())
      continue;
    for (std::size_t i = 0; i < scene->rootCount() && !blur; ++i) {
      const GameObject& root = scene->root(i);
      if (!root.GetComponent<BackgroundLayer>())
        FindUnseen(root, false, unseen, blur);
    }
    if (blur)
      break;
  }
  // The blur reads no farther than it reaches, and what it blurs under the picture drawn over it after
  // stays hidden.
  if (blur) {
    const float radius = SdlBlur::RadiusPixels(blur->material->GetFloat("_Size", 0.0f), context.screenSize.x);
    const SDL_Rect area = BlurArea(*blur);
    const SDL_Rect hidden = HiddenAfter(*blur);
    const int reach = SdlBlur::ReachPixels(radius);
    SDL_Rect under;
    if (SdlBlur::Levels(radius) > 0 && SDL_IntersectRect(&area, &hidden, &under)) {
      // Shrunk by the blur's reach on each side, because world pixels nearer the edge still colour
      // the visible blur beside the picture. An overlap of 400 by 300 with a reach of 30 leaves
      // 340 by 240.
      const SDL_Rect deep{under.x + reach, under.y + reach, under.w - 2 * reach, under.h - 2 * reach};
      // Width and height are tested on their own since two negative sizes multiply to a positive
      // area: 40 by 40 with a reach of 30 gives -20 by -20, which would count as 400.
      if (deep.w > 0 && deep.h > 0 && deep.w * deep.h > unseen.w * unseen.h)
        unseen = deep;
    }
  }
  context_ = nullptr;
  return unseen;
}

// Relies on Visit having checked that the image is a blur and that frame_ is set. The tint is the
// product of the material's colour and the image's, so fading either one fades the tint.
void SdlUiRenderer::DrawBlur(const Image& image) {
  const Material& material = *image.material;
  const float radius = SdlBlur::RadiusPixels(material.GetFloat("_Size", 0.0f), context_->screenSize.x);
  const glm::vec4 tint = Multiply(material.color(), image.color);
  const SDL_Rect clipped = BlurArea(image);
  if (clipped.w <= 0 || clipped.h <= 0)
    return;
  SdlBlur::Options options;
  options.software = context_->software;
  options.keep = keepBlur_;
  // The search walks the scenes again for each blur, so it is made only for the software renderer.
  if (options.software)
    options.hidden = HiddenAfter(image);
  blur_.Apply(context_->renderer, frame_, clipped, radius, tint, options);
  // Changing targets forgets the clip rectangle.
  SDL_RenderSetClipRect(context_->renderer, clips_.empty() ? nullptr : &clips_.back());
}

// Carries state through all roots: 0 until the blur is met, 1 while pictures after it are
// collected, 2 once a later blur ends the search. Roots with a BackgroundLayer are left out
// because they are drawn before the blur, not over it.
SDL_Rect SdlUiRenderer::HiddenAfter(const Image& blur) const {
  SDL_Rect largest{0, 0, 0, 0};
  int state = 0;
  for (const auto& scene : engine_->sceneManager().scenes()) {
    if (!scene->isLoaded())
      continue;
    for (std::size_t i = 0; i < scene->rootCount() && state < 2; ++i) {
      const GameObject& root = scene->root(i);
      if (!root.GetComponent<BackgroundLayer>())
        FindHidden(root, blur, state, largest);
    }
  }
  return largest;
}

void SdlUiRenderer::FindHidden(const GameObject& object, const Image& blur, int& state,
                               SDL_Rect& largest) const {
  if (state == 2 || !object.activeSelf() || object.destroyRequested())
    return;
  if (const auto* image = object.GetComponent<Image>()) {
    if (state == 1 && SdlBlur::IsBlurImage(*image)) {
      state = 2;  // it reads what was drawn so far
      return;
    }
    if (image == &blur) {
      state = 1;
    } else if (state == 1) {
      // The blur's own children are reached in state 1 as well and count as drawn after it, which
      // matches the order in Visit.
      const SDL_Rect rect = Replaces(*image);
      if (rect.w * rect.h > largest.w * largest.h)
        largest = rect;
    }
  }
  // What a scroll view holds is clipped to it (and a blur inside one is not looked for).
  if (object.GetComponent<ScrollView>() && state == 1)
    return;
  for (std::size_t i = 0; i < object.childCount() && state < 2; ++i)
    FindHidden(object.child(i), blur, state, largest);
}

// Gives the part that an image fills with its opaque colour as one rectangle, or an empty one
// where that is not known. Pictures other than the rounded one give none. Alpha is compared after
// conversion to a byte, the same test by which the fill decides to overwrite instead of blend.
SDL_Rect SdlUiRenderer::Replaces(const Image& image) const {
  const SDL_Rect none{0, 0, 0, 0};
  glm::vec4 color = image.color;
  if (const auto* button = image.gameObject().GetComponent<Button>())
    color = Multiply(color, button->CurrentTint());
  if (image.fillMethod != FillMethod::None || ToSdlColor(color).a != 255)
    return none;
  const SDL_FRect area = context_->CanvasToPixels(image.DrawnRect());
  if (area.w <= 0.0f || area.h <= 0.0f)
    return none;
  if (!image.sprite) {
    // Whole pixels well inside: the renderer rounds the edges of what it fills.
    const int x0 = static_cast<int>(std::ceil(area.x)) + 1;
    const int y0 = static_cast<int>(std::ceil(area.y)) + 1;
    const int x1 = static_cast<int>(std::floor(area.x + area.w)) - 1;
    const int y1 = static_cast<int>(std::floor(area.y + area.h)) - 1;
    // An area from 10.3 to 50.6 gives x0 = 12 and x1 = 49, so 37 columns. In very small boxes the
    // ends meet or cross, and nothing is claimed.
    return x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : none;
  }
  if (!IsRounded(*image.sprite))
    return none;
  // The wider of the two strips DrawRounded fills between the corners.
  const SDL_Rect rect = ToPixelRect(area);
  const int radius = RoundedRadius(rect);
  const SDL_Rect across{rect.x, rect.y + radius, rect.w, rect.h - 2 * radius};
  const SDL_Rect down{rect.x + radius, rect.y, rect.w - 2 * radius, rect.h};
  // For 100 by 40 with a radius of 12, across is 100 by 16 and down is 76 by 40, so down is taken
  // with 3040 pixels against 1600.
  return across.w * across.h >= down.w * down.h ? across : down;
}

void SdlUiRenderer::DrawText(const Text& text) {
  const TextLayout& layout = text.layout();
  if (layout.glyphs.empty())
    return;
  const std::vector<TextRun>& runs = text.runs();
  // Letters are rendered at their final size instead of being stretched: a font size of 20 at an
  // object scale of 1.5 and a canvas scale of 2 asks for 60 pixels. The absolute value keeps the
  // size positive for a flipped object.
  const float scale = std::abs(CanvasScaleOf(text.gameObject()).y) * context_->canvasScale();
  SDL_Renderer* renderer = context_->renderer;
  for (const GlyphRun& glyph : layout.glyphs) {
    // An index beyond the runs means no run, and the text's own colour and style apply.
    const TextRun* run = glyph.runIndex < runs.size() ? &runs[glyph.runIndex] : nullptr;
    const glm::vec4 color = run ? text.RunColor(*run) : glm::vec4(text.color);
    if (color.a <= 0.0f)
      continue;
    const bool italic = text.italic || (run && run->italic);
    const int pixelSize = std::max(1, static_cast<int>(std::lround(glyph.fontSize * scale)));
    const SDL_FRect box = context_->CanvasToPixels(text.ToCanvas(glyph.rect));
    // Taken here for its measurements. DrawPiece asks the cache again, after which this texture
    // pointer may no longer be valid, but the copied sizes stay good for the underline.
    const SdlTextCache::Piece piece = texts_.Get(glyph.text, pixelSize, glyph.bold, italic);
    if (piece.texture) {
      // As high as the layout's line for that font; centred on it should the two differ by a pixel.
      // On whole pixels: the glyphs were rendered for the pixel grid, and a fractional offset would only
      // smear them (and make GPU and software renderers disagree). Only the part the letters cover.
      const SDL_FRect covered{std::round(box.x) + static_cast<float>(piece.used.x),
                              std::round(box.y + (box.h - static_cast<float>(piece.size.y)) * 0.5f) +
                                  static_cast<float>(piece.used.y),
                              static_cast<float>(piece.used.w), static_cast<float>(piece.used.h)};
      // Drawn before the letters so that it lies under them. Its alpha is multiplied by theirs, so
      // it fades along: a shadow of 0.5 under text at 0.5 is drawn at 0.25.
      if (text.shadowColor.a > 0.0f) {
        // Pixels grow downwards, canvas units upwards.
        const SDL_FRect shadow{covered.x + text.shadowOffset.x * scale,
                               covered.y - text.shadowOffset.y * scale, covered.w, covered.h};
        DrawPiece(glyph.text, pixelSize, glyph.bold, italic,
                  text.shadowColor.WithAlpha(text.shadowColor.a * color.a), shadow);
      }
      DrawPiece(glyph.text, pixelSize, glyph.bold, italic, color, covered);
    }
    if (run && run->underline) {
      TTF_Font* font = fonts_.Font(pixelSize, glyph.bold, italic);
      // At 32 pixels the line is 2 thick and starts 2 below the baseline; small text keeps at
      // least 1.
      const float thickness = std::max(1.0f, static_cast<float>(pixelSize) / 16.0f);
      const float baseline = box.y + (box.h - static_cast<float>(piece.size.y)) * 0.5f + TTF_FontAscent(font);
      const SDL_FRect line{box.x, baseline + thickness, box.w, thickness};
      if (!Shows(line))
        continue;
      const SDL_Color c = ToSdlColor(color);
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer, &line);
    }
  }
}

void SdlUiRenderer::DrawPiece(const std::string& utf8, int pixelSize, bool bold, bool italic,
                              const glm::vec4& color, const SDL_FRect& destination) {
  // Tested before the cache is asked, so text outside the clip makes no tinted copy and pushes no
  // other piece out.
  if (!Shows(destination))
    return;
  // Drawn by the processor, the tint goes into a copy of the piece.
  const SdlTextCache::Piece piece = context_->software
                                        ? texts_.Tinted(utf8, pixelSize, bold, italic, ToSdlColor(color))
                                        : texts_.Get(utf8, pixelSize, bold, italic);
  if (!piece.texture)
    return;
  // The tinted copy already has the colour in its pixels, so it is drawn with white. Applying the
  // colour twice would turn a grey of 0.5 into 0.25.
  SetTextureTint(piece.texture, context_->software ? glm::vec4(1.0f) : color);
  SDL_RenderCopyF(context_->renderer, piece.texture, &piece.source, &destination);
}

// The caret begins as a vertical line without width in canvas units and gets its width in pixels
// after conversion. It stands at the right edge of the last glyph, or, in an empty field, where
// the alignment would put the first one.
void SdlUiRenderer::DrawCaret(const InputField& field) {
  const Text* text = field.textComponent;
  if (!text || !text->gameObject().activeInHierarchy())
    return;
  const CanvasRect box = text->gameObject().CanvasBox();
  const float lineHeight =
      fonts_.LineHeight(text->fontSize, text->bold) * std::abs(CanvasScaleOf(text->gameObject()).y);
  CanvasRect caret;
  const TextLayout& layout = text->layout();
  if (!layout.glyphs.empty()) {
    const CanvasRect last = text->ToCanvas(layout.glyphs.back().rect);
    caret = {{last.max.x, last.min.y}, {last.max.x, last.max.y}};
  } else {
    // Where the first letter would go.
    const int column = static_cast<int>(text->alignment) % 3;
    // The alignment counts through rows of three: 5 gives column 2 and row 1, so the caret stands
    // at the right edge, centred in height.
    const int row = static_cast<int>(text->alignment) / 3;
    const float x = column == 0 ? box.min.x : column == 1 ? box.Center().x : box.max.x;
    const float top = row == 0   ? box.max.y
                      : row == 1 ? box.Center().y + lineHeight * 0.5f
                                 : box.min.y + lineHeight;
    caret = {{x, top - lineHeight}, {x, top}};
  }
  SDL_FRect rect = context_->CanvasToPixels(caret);
  // Never thinner than 2 pixels: a canvas scale of 0.4 would give 1.6.
  rect.w = std::max(2.0f, 4.0f * context_->canvasScale());
  // Just after the last letter; centred where the first would go.
  rect.x += layout.glyphs.empty() ? -rect.w * 0.5f : rect.w * 0.5f;
  const SDL_Color c = ToSdlColor(text->color);
  SDL_SetRenderDrawBlendMode(context_->renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(context_->renderer, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(context_->renderer, &rect);
}

// Cut to the clip around it, so a nested scroll view cannot show more than its parent: 50 to 150
// inside 0 to 100 leaves 50 to 100. The stack keeps the result, not the view's own box, which lets
// PopClip restore the outer clip directly.
void SdlUiRenderer::PushClip(const SDL_FRect& rect) {
  SDL_Rect clip = ToPixelRect(rect);
  if (!clips_.empty()) {
    SDL_Rect inside{0, 0, 0, 0};
    SDL_IntersectRect(&clip, &clips_.back(), &inside);
    clip = inside;
  }
  clips_.push_back(clip);
  SDL_RenderSetClipRect(context_->renderer, &clips_.back());
}

// Without a clip the answer is yes even for boxes off the screen, which SDL cuts itself. With a
// clip that starts at 100, a box ending at 99.5 still counts as showing, one ending at 98.5 does
// not.
bool SdlUiRenderer::Shows(const SDL_FRect& rect) const {
  if (clips_.empty())
    return true;
  // A pixel to spare on each side: the renderer rounds the edges of what it draws.
  const SDL_Rect& clip = clips_.back();
  return rect.x - 1.0f < static_cast<float>(clip.x + clip.w) &&
         rect.x + rect.w + 1.0f > static_cast<float>(clip.x) &&
         rect.y - 1.0f < static_cast<float>(clip.y + clip.h) &&
         rect.y + rect.h + 1.0f > static_cast<float>(clip.y);
}

// Needs a matching PushClip before it, since taking from an empty stack is undefined. When the
// outermost clip goes, nullptr opens the whole target again.
void SdlUiRenderer::PopClip() {
  clips_.pop_back();
  SDL_RenderSetClipRect(context_->renderer, clips_.empty() ? nullptr : &clips_.back());
}

}  // namespace quenvale
