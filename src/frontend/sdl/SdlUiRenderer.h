#pragma once

#include <string>
#include <vector>

#include "frontend/sdl/SdlBlur.h"
#include "frontend/sdl/SdlDrawContext.h"
#include "frontend/sdl/SdlVideoDrawer.h"

namespace quenvale {

class Button;
class Engine;
class Image;
class InputField;
class ParticleEmitter;
class SdlFonts;
class SdlTextCache;
class Text;

// Draws the UI of every loaded scene in canvas order (depth-first, later siblings on top): images with
// their sprite, tint, button state and fill; texts with their styled runs; the caret of the focused input
// field; scroll views clip what lies in them; a blur image blurs everything drawn before it; a video player
// shows its picture over the whole screen.
class SdlUiRenderer {
 public:
  // Corner radius of rounded panels, in canvas units (at most half the panel's shorter side).
  static constexpr float kCornerRadius = 30.0f;

  SdlUiRenderer(const SdlFonts& fonts, SdlTextCache& texts) : fonts_(fonts), texts_(texts) {}
  SdlUiRenderer(const SdlUiRenderer&) = delete;
  SdlUiRenderer& operator=(const SdlUiRenderer&) = delete;

  // frame: the render target being drawn into (the blur reads it; nullptr only when nothing blurs).
  // Roots marked as a background layer are left out; DrawBackground draws only those, before the world,
  // over the frame cleared to clear. What an opaque picture over the whole screen hides is not drawn (nor
  // cleared): the stacked backgrounds fade from one to the next, and at rest the one in front hides all.
  void Draw(const SdlDrawContext& context, const Engine& engine, SDL_Texture* frame);
  void DrawBackground(const SdlDrawContext& context, const Engine& engine, SDL_Color clear);
  // Some active blur image changes the picture, so the frame must be drawn into a texture.
  static bool Blurs(const Engine& engine, float screenWidth);
  // On the software renderer: a part of the frame where what the world draws will never be seen. Either an
  // opaque picture that Draw puts over it before anything reads the frame, or what a blur reads first but
  // no farther than it reaches, and leaves hidden under what Draw fills in after it (see
  // SdlBlur::Options::hidden). Empty for none.
  SDL_Rect UnseenWorld(const SdlDrawContext& context, const Engine& engine);
  // Whether a blurred area is kept while what lies under it does not change (see SdlBlur::Apply).
  void SetCaching(bool on);
  // The renderer lost what was kept in its textures.
  void ForgetCached() { blur_.Forget(); }

 private:
  void DrawRoots(const SdlDrawContext& context, const Engine& engine, SDL_Texture* frame, bool background);
  void Visit(const GameObject& object);
  // The last image drawn under object (itself included) that hides the whole screen, or nullptr.
  const Image* LastCover(const GameObject& object, const Image* found) const;
  bool Covers(const Image& image) const;
  void DrawImage(const Image& image, const Button* button);
  void DrawBlur(const Image& image);
  // The part of the screen a blur image blurs.
  SDL_Rect BlurArea(const Image& image) const;
  // One object of UnseenWorld's search, in drawing order: the largest rectangle an opaque picture replaces
  // whole (outside any scroll view) goes to opaque, until the first blur that spreads, which goes to blur.
  void FindUnseen(const GameObject& object, bool inScroll, SDL_Rect& opaque, const Image*& blur) const;
  // The largest rectangle that the UI drawn after blur (up to the next blur) fills with an opaque colour,
  // every pixel replaced, outside any scroll view; empty for none.
  SDL_Rect HiddenAfter(const Image& blur) const;
  // One object of that search, in drawing order; state: 0 before the blur, 1 after it, 2 done.
  void FindHidden(const GameObject& object, const Image& blur, int& state, SDL_Rect& largest) const;
  // The pixels an opaque image replaces whole when it is drawn, or an empty rectangle.
  SDL_Rect Replaces(const Image& image) const;
  void DrawParticles(const ParticleEmitter& emitter);
  // A picture whose object is turned (a spinner): its box rotated in 3D and seen straight on, so a turn
  // about the up axis narrows it and shows it mirrored from behind.
  void DrawTurned(SDL_Texture* texture, const CanvasRect& rect, const glm::quat& turn,
                  const glm::vec4& color);
  void DrawRounded(const SDL_FRect& rect, const glm::vec4& color);
  // The corner radius in pixels of a rounded panel drawn in rect.
  int RoundedRadius(const SDL_Rect& rect) const;
  void DrawRadial(SDL_Texture* texture, const SDL_FRect& rect, float fill, const glm::vec4& color);
  void DrawText(const Text& text);
  // One piece of text, tinted, at destination (the part its letters cover).
  void DrawPiece(const std::string& utf8, int pixelSize, bool bold, bool italic, const glm::vec4& color,
                 const SDL_FRect& destination);
  void DrawCaret(const InputField& field);
  void PushClip(const SDL_FRect& rect);
  void PopClip();
  // Some of rect lies inside the clip rectangle (the screen when there is none): whatever lies wholly
  // outside it would draw no pixel, so it is not drawn at all.
  bool Shows(const SDL_FRect& rect) const;

  const SdlFonts& fonts_;
  SdlTextCache& texts_;
  SdlBlur blur_;
  SdlVideoDrawer video_;
  const SdlDrawContext* context_ = nullptr;
  const Engine* engine_ = nullptr;
  SDL_Texture* frame_ = nullptr;
  const Image* cover_ = nullptr;  // drawing starts at this image: what comes before it is hidden
  std::vector<SDL_Rect> clips_;
  bool keepBlur_ = true;
  std::vector<SDL_Vertex> vertices_;
};

}  // namespace quenvale
