#include "frontend/sdl/SdlSceneRenderer.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "art/IntroAnimation.h"
#include "art/ProceduralArt.h"
#include "art/SpriteNames.h"
#include "frontend/sdl/SdlFonts.h"
#include "frontend/sdl/SdlLitPicture.h"
#include "platform/render/BackgroundLayer.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/VideoPlayer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

namespace quenvale {
namespace {

constexpr glm::ivec2 kScreen{216, 384};  // a fifth of the canvas: one canvas unit is 0.2 pixels

// Draws scenes with SDL's software renderer into a surface: no window needed.
class SdlSceneRendererTest : public testing::Test {
 protected:
  SdlSceneRendererTest()
      : surface(SDL_CreateRGBSurfaceWithFormat(0, kScreen.x, kScreen.y, 32, SDL_PIXELFORMAT_RGBA8888)),
        renderer(SDL_CreateSoftwareRenderer(surface.get())) {
    engine.SetScreenSize(glm::vec2(kScreen));
    engine.log().SetSilent(true);
    engine.SetService<ITextMeasurer>(&fonts);
    scene_ = &engine.sceneManager().CreateScene("test");
    canvas = &scene_->CreateRoot("Canvas");
    canvas->rect.size = kCanvasReferenceSize;
    drawer = std::make_unique<SdlSceneRenderer>(renderer.get(), engine, fonts, "", &engine.log());
    // As the window's software renderer: sprites may be copied straight onto the frame.
    drawer->SetFrameSurface(surface.get());
  }

  // A camera whose background is the frame's colour where nothing is drawn.
  Camera& AddCamera(Color background) {
    GameObject& object = scene_->CreateRoot("Main Camera");
    object.transform.localPosition = {0.0f, 0.0f, -10.0f};
    Camera& camera = object.AddComponent<Camera>();
    camera.backgroundColor = background;
    return camera;
  }

  // A box in canvas units: centre and size.
  GameObject& Box(GameObject& parent, glm::vec2 centre, glm::vec2 size) {
    GameObject& box = parent.CreateChild("Box");
    box.rect.anchor = {0.0f, 0.0f};
    box.rect.anchoredPosition = centre;
    box.rect.size = size;
    return box;
  }

  void Render() { drawer->Render(); }

  // The pixel at a canvas point (y up), as 0xRRGGBBAA.
  std::uint32_t At(glm::vec2 canvasPoint) const {
    const int x = static_cast<int>(canvasPoint.x * 0.2f);
    const int y = kScreen.y - 1 - static_cast<int>(canvasPoint.y * 0.2f);
    return static_cast<const std::uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
  }
  static int Red(std::uint32_t p) { return static_cast<int>(p >> 24); }
  static int Green(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
  static int Blue(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }

  Engine engine;
  SdlFonts fonts;
  SurfacePtr surface;
  RendererPtr renderer;
  std::unique_ptr<SdlSceneRenderer> drawer;
  Scene* scene_ = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(SdlSceneRendererTest, ImagesDrawTheirColourInTheirBoxOverTheBackground) {
  AddCamera(Color::black);
  Box(*canvas, {540, 960}, {400, 400}).AddComponent<Image>(nullptr, Color(1, 0, 0));
  GameObject& half = Box(*canvas, {540, 960}, {200, 200});
  half.AddComponent<Image>(nullptr, Color(0, 0, 1, 0.5f));
  GameObject& hidden = Box(*canvas, {100, 100}, {100, 100});
  hidden.AddComponent<Image>(nullptr, Color(0, 1, 0));
  hidden.SetActive(false);
  Render();
  EXPECT_EQ(At({400, 960}), 0xFF0000FFu);
  EXPECT_EQ(At({100, 100}), 0x000000FFu) << "inactive objects are not drawn";
  // Later siblings draw on top, blended by their alpha.
  const std::uint32_t mixed = At({540, 960});
  EXPECT_NEAR(Red(mixed), 127, 2);
  EXPECT_NEAR(Blue(mixed), 128, 2);
}

TEST_F(SdlSceneRendererTest, FillsCoverTheirShareOfTheBox) {
  AddCamera(Color::black);
  auto fill = [&](glm::vec2 centre, FillMethod method, float amount) {
    Image& image = Box(*canvas, centre, {400, 400}).AddComponent<Image>(nullptr, Color::white);
    image.fillMethod = method;
    image.SetFillAmount(amount);
  };
  fill({300, 1500}, FillMethod::Horizontal, 0.5f);
  fill({780, 1500}, FillMethod::Radial360, 0.25f);  // the top-right quarter, clockwise from the top
  Render();
  EXPECT_EQ(At({200, 1500}), 0xFFFFFFFFu);
  EXPECT_EQ(At({420, 1500}), 0x000000FFu);
  EXPECT_EQ(At({880, 1600}), 0xFFFFFFFFu);
  EXPECT_EQ(At({680, 1600}), 0x000000FFu);
  EXPECT_EQ(At({880, 1400}), 0x000000FFu);
}

TEST_F(SdlSceneRendererTest, RoundedPanelsHaveTransparentCorners) {
  AddCamera(Color::black);
  Box(*canvas, {540, 960}, {600, 300})
      .AddComponent<Image>(MakeSprite(sprite_names::Art(ProceduralArt::kRoundedRect), {96, 96}),
                           Color(0, 1, 0));
  Render();
  EXPECT_EQ(At({542, 960}), 0x00FF00FFu);
  EXPECT_EQ(At({245, 810}), 0x000000FFu) << "corner";
  EXPECT_EQ(At({250, 960}), 0x00FF00FFu) << "middle of the left edge";
}

TEST_F(SdlSceneRendererTest, ScrollViewsClipTheirContent) {
  AddCamera(Color::black);
  GameObject& view = Box(*canvas, {540, 960}, {400, 400});
  GameObject& content = view.CreateChild("Content");
  content.rect.size = {1000, 1000};
  content.AddComponent<Image>(nullptr, Color::white);
  view.AddComponent<ScrollView>();
  Render();
  EXPECT_EQ(At({540, 960}), 0xFFFFFFFFu);
  EXPECT_EQ(At({540, 1300}), 0x000000FFu) << "outside the viewport";
}

TEST_F(SdlSceneRendererTest, WhatScrollsIntoTheViewportIsDrawnAndWhatScrollsOutIsNot) {
  // Side by side, three lists whose second row (a plain box, a rounded panel, a text) lies below the
  // viewport at first, under a first row that fills it.
  AddCamera(Color::black);
  enum class Kind { Plain, Rounded, Label };
  const Kind kinds[] = {Kind::Plain, Kind::Rounded, Kind::Label};
  std::vector<GameObject*> contents;
  for (int i = 0; i < 3; ++i) {
    GameObject& view = Box(*canvas, {180.0f + 360.0f * static_cast<float>(i), 960}, {300, 400});
    view.AddComponent<ScrollView>();
    GameObject& content = view.CreateChild("Content");
    content.rect.size = {300, 2000};  // canvas y -40 to 1960; the viewport shows 760 to 1160
    Box(content, {150, 1000}, {300, 400}).AddComponent<Image>(nullptr, Color(1, 0, 0));
    GameObject& row = Box(content, {150, 300}, {300, 400});
    switch (kinds[i]) {
      case Kind::Plain:
        row.AddComponent<Image>(nullptr, Color(0, 0, 1));
        break;
      case Kind::Rounded:
        row.AddComponent<Image>(MakeSprite(sprite_names::Art(ProceduralArt::kRoundedRect), {96, 96}),
                                Color(0, 0, 1));
        break;
      case Kind::Label: {
        Text& text = row.AddComponent<Text>();
        text.fontSize = 300;
        text.bold = true;
        text.color = Color(0, 0, 1);
        text.SetText("W");
        break;
      }
    }
    contents.push_back(&content);
  }
  auto scroll = [&](float by) {
    for (GameObject* content : contents)
      content->rect.anchoredPosition.y += by;
    Render();
  };
  // Blue pixels of list i between two heights of the canvas.
  auto blue = [&](int i, float from, float to) {
    int count = 0;
    const float middle = 180.0f + 360.0f * static_cast<float>(i);
    for (float y = from; y < to; y += 10)
      for (float x = middle - 140; x < middle + 140; x += 10)
        count += Blue(At({x, y})) > 128 ? 1 : 0;
    return count;
  };
  scroll(0.0f);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(At({180.0f + 360.0f * static_cast<float>(i), 960}), 0xFF0000FFu);
    EXPECT_EQ(blue(i, 0, 1920), 0) << "the second row lies below the viewport";
  }
  scroll(700.0f);  // the second row fills the viewport, the first lies above it
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(blue(i, 770, 1160), 20) << "scrolled in";
    EXPECT_EQ(blue(i, 1170, 1920) + blue(i, 0, 750), 0) << "clipped to the viewport";
    EXPECT_EQ(At({180.0f + 360.0f * static_cast<float>(i), 1300}), 0x000000FFu) << "scrolled out above";
  }
  scroll(-300.0f);  // the second row lies across the viewport's foot: its top quarter shows
  EXPECT_GT(blue(0, 770, 850), 20);
  EXPECT_GT(blue(1, 770, 850), 20);
  EXPECT_EQ(blue(0, 0, 750), 0);
}

TEST_F(SdlSceneRendererTest, TextDrawsItsRunsInTheirColours) {
  AddCamera(Color::black);
  GameObject& box = Box(*canvas, {540, 960}, {1000, 300});
  Text& text = box.AddComponent<Text>("<color=#FFFFFF>WWW</color><color=#D61FB2>WWW</color>");
  text.fontSize = 200;
  text.bold = true;
  text.alignment = TextAnchor::MiddleCenter;
  Render();
  int white = 0;
  int magenta = 0;
  for (float x = 40; x < 1040; x += 5) {
    for (float y = 850; y < 1070; y += 5) {
      const std::uint32_t p = At({x, y});
      white += Red(p) > 240 && Green(p) > 240;
      magenta += Red(p) > 180 && Green(p) < 60 && Blue(p) > 140;
    }
  }
  EXPECT_GT(white, 50);
  EXPECT_GT(magenta, 50);
}

TEST_F(SdlSceneRendererTest, PlainTextDrawsItsTagsInTheLabelsColour) {
  AddCamera(Color::black);
  GameObject& box = Box(*canvas, {540, 960}, {1060, 300});
  Text& text = box.AddComponent<Text>("<color=#ff0000>WW");
  text.fontSize = 100;
  text.bold = true;
  text.wrap = false;
  text.alignment = TextAnchor::MiddleCenter;
  text.color = Color::white;
  auto count = [this](auto&& test) {
    int n = 0;
    for (float x = 10; x < 1075; x += 5) {
      for (float y = 850; y < 1070; y += 5)
        n += test(At({x, y}));
    }
    return n;
  };
  auto red = [](std::uint32_t p) { return Red(p) > 200 && Green(p) < 60 && Blue(p) < 60; };
  auto white = [](std::uint32_t p) { return Red(p) > 240 && Green(p) > 240 && Blue(p) > 240; };

  Render();
  const int richWhite = count(white);
  EXPECT_GT(count(red), 50);

  text.richText = false;
  Render();
  EXPECT_EQ(count(red), 0);
  EXPECT_GT(count(white), richWhite + 50);  // the tag's letters are drawn too
}

TEST_F(SdlSceneRendererTest, ATextShadowShowsBehindTheTextAndFadesWithIt) {
  AddCamera(Color::white);
  GameObject& box = Box(*canvas, {540, 960}, {1000, 300});
  Text& text = box.AddComponent<Text>("WWW");
  text.fontSize = 200;
  text.bold = true;
  text.alignment = TextAnchor::MiddleCenter;
  text.color = Color::white;  // invisible on the white frame but for its shadow
  auto dark = [this] {
    int count = 0;
    for (float x = 40; x < 1040; x += 5) {
      for (float y = 800; y < 1120; y += 5)
        count += Red(At({x, y})) < 80;
    }
    return count;
  };
  Render();
  EXPECT_EQ(dark(), 0);

  text.shadowColor = Color::black;
  text.shadowOffset = {20.0f, -20.0f};
  Render();
  EXPECT_GT(dark(), 50);

  text.color = Color::white.WithAlpha(0.0f);
  Render();
  EXPECT_EQ(dark(), 0);
}

TEST_F(SdlSceneRendererTest, MeasurerAgreesWithTheDrawnWidth) {
  SdlTextCache& texts = drawer->texts();
  for (const char* sample : {"1.000 Million", "Tap the roll!", "WWWW iiii"}) {
    const float laidOut = fonts.Width(sample, 48.0f, false);
    const SdlTextCache::Piece piece = texts.Get(sample, 48, false, false);
    EXPECT_NEAR(static_cast<float>(piece.size.x), laidOut, 2.0f) << sample;
  }
  EXPECT_NEAR(fonts.LineHeight(48.0f, true), static_cast<float>(texts.Get("Ag", 48, true, false).size.y),
              1.5f);
}

TEST_F(SdlSceneRendererTest, TextPiecesAreCachedUpToTheBound) {
  SdlTextCache cache(renderer.get(), fonts, 3);
  SDL_Texture* first = cache.Get("one", 20, false, false).texture;
  cache.Get("two", 20, false, false);
  cache.Get("three", 20, false, false);
  EXPECT_EQ(cache.Get("one", 20, false, false).texture, first) << "used again: kept";
  cache.Get("four", 20, false, false);  // "two" was used least recently
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache.Get("one", 20, false, false).texture, first);
  EXPECT_NE(cache.Get("one", 21, false, false).texture, first) << "another size is another piece";
  EXPECT_EQ(cache.Get("", 20, false, false).texture, nullptr);
}

TEST_F(SdlSceneRendererTest, BlurSoftensWhatLiesBehindItAndTints) {
  AddCamera(Color::black);
  Box(*canvas, {270, 960}, {540, 1920}).AddComponent<Image>(nullptr, Color::white);  // left half white
  GameObject& blur = Box(*canvas, {540, 960}, {1080, 1920});
  Image& overlay = blur.AddComponent<Image>(nullptr, Color::white);
  overlay.material = std::make_shared<Material>("Blur", "blur");
  overlay.material->SetFloat("_Size", 15.0f);
  overlay.material->SetColor(Color(1.0f, 0.5f, 1.0f));
  // Drawn after the blur: stays sharp.
  Box(*canvas, {900, 200}, {100, 100}).AddComponent<Image>(nullptr, Color(0, 0, 1));
  Render();
  // Across the edge the brightness now falls gradually, over about the blur's radius on each side (12
  // pixels here: 15 x 4 pixels of a 1080 wide screen, on one 216 wide), instead of in one step.
  int ramp = 0;
  int previous = 255;
  for (int x = 0; x < kScreen.x; ++x) {
    const int red =
        Red(static_cast<const std::uint32_t*>(surface->pixels)[kScreen.y / 2 * (surface->pitch / 4) + x]);
    EXPECT_LE(red, previous + 3) << "falls steadily, at x = " << x;
    previous = red;
    ramp += red > 25 && red < 230;
  }
  EXPECT_GE(ramp, 12);
  EXPECT_GT(Red(At({100, 960})), 240);
  EXPECT_NEAR(Green(At({100, 960})), 128, 12) << "tinted";
  EXPECT_EQ(At({900, 200}), 0x0000FFFFu);
}

TEST_F(SdlSceneRendererTest, BlurOfSizeZeroLeavesTheFrameAlone) {
  AddCamera(Color::black);
  Box(*canvas, {270, 960}, {540, 1920}).AddComponent<Image>(nullptr, Color::white);
  Image& overlay = Box(*canvas, {540, 960}, {1080, 1920}).AddComponent<Image>(nullptr, Color::white);
  overlay.material = std::make_shared<Material>("Blur", "blur");
  overlay.material->SetFloat("_Size", 0.0f);
  Render();
  EXPECT_EQ(At({530, 960}), 0xFFFFFFFFu);
  EXPECT_EQ(At({552, 960}), 0x000000FFu);
}

TEST_F(SdlSceneRendererTest, TheRollIsDrawnLitAndCentredWithItsOutlineBehind) {
  AddCamera(Color(0.2f, 0.2f, 0.2f));
  GameObject& roll = scene_->CreateRoot("Roll");
  roll.transform.localPosition = {0.0f, 0.0f, -1.5f};
  roll.AddComponent<MeshRenderer>("ToiletPaperRoll", std::make_shared<Material>("Roll"));
  GameObject& outline = roll.CreateChild("TheOutline");
  auto glow = std::make_shared<Material>("Outline");
  glow->SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
  outline.AddComponent<MeshRenderer>("ToiletPaperRollOutline", glow);
  Render();
  const std::uint32_t centre = At({540, 960});
  EXPECT_GT(Red(centre), 150) << "paper, lit";
  EXPECT_NEAR(Red(centre), Blue(centre), 30);
  // Left and right of the roll lie symmetrically; just outside its edge the red glow shows.
  int left = 0;
  while (left < 540 && Red(At({540.0f - left, 960})) > 120 && Blue(At({540.0f - left, 960})) > 120)
    left += 5;
  int right = 0;
  while (right < 540 && Red(At({540.0f + right, 960})) > 120 && Blue(At({540.0f + right, 960})) > 120)
    right += 5;
  EXPECT_GT(left, 200);
  EXPECT_NEAR(left, right, 10);
  const std::uint32_t glowPixel = At({540.0f + right + 10, 960});
  EXPECT_GT(Red(glowPixel), Blue(glowPixel) + 40);
  // The outline's object inactive: no glow.
  outline.SetActive(false);
  Render();
  const std::uint32_t plain = At({540.0f + right + 10, 960});
  EXPECT_NEAR(Red(plain), Blue(plain), 4);
}

// The frame as 0xRRGGBBAA pixels.
std::vector<std::uint32_t> Pixels(const SDL_Surface& surface) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < surface.h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(surface.pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * surface.pitch);
    out.insert(out.end(), row, row + surface.w);
  }
  return out;
}

// How far two frames are apart: the largest difference of a channel, and the share of pixels that differ
// visibly (by more than 8 of 255 in some channel).
struct FrameDifference {
  int largest = 0;
  double visible = 0.0;
};
FrameDifference Compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  FrameDifference d;
  int visible = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
      worst = std::max(worst, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                       static_cast<int>((b[i] >> shift) & 0xFF)));
    d.largest = std::max(d.largest, worst);
    visible += worst > 8 ? 1 : 0;
  }
  d.visible = static_cast<double>(visible) / static_cast<double>(a.size());
  return d;
}

TEST_F(SdlSceneRendererTest, ATintedPieceBlendsAsTheWhitePieceTinted) {
  SdlTextCache cache(renderer.get(), fonts, 8);
  auto draw = [&](SDL_Texture* texture, const SDL_Rect& source, SDL_Color tint) {
    SDL_SetRenderDrawColor(renderer.get(), 40, 90, 160, 255);
    SDL_RenderClear(renderer.get());
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    const SDL_Rect at{10, 10, source.w, source.h};
    SDL_RenderCopy(renderer.get(), texture, &source, &at);
    SDL_RenderFlush(renderer.get());
    return Pixels(*surface);
  };
  for (const SDL_Color tint : {SDL_Color{255, 255, 255, 255}, SDL_Color{230, 60, 150, 255},
                               SDL_Color{0, 0, 0, 128}, SDL_Color{250, 200, 40, 37}}) {
    const SdlTextCache::Piece white = cache.Get("+4,096", 40, true, false);
    const auto tinted = draw(white.texture, white.used, tint);
    const SdlTextCache::Piece copy = cache.Tinted("+4,096", 40, true, false, tint);
    ASSERT_NE(copy.texture, nullptr);
    EXPECT_EQ(copy.used.w, white.used.w);
    EXPECT_EQ(copy.used.h, white.used.h);
    const FrameDifference d = Compare(tinted, draw(copy.texture, copy.source, SDL_Color{255, 255, 255, 255}));
    // SDL rounds the two blends a little differently.
    EXPECT_LE(d.largest, 2) << int(tint.r) << " " << int(tint.a);
  }
  EXPECT_EQ(cache.Tinted("+4,096", 40, true, false, SDL_Color{230, 60, 150, 255}).texture,
            cache.Tinted("+4,096", 40, true, false, SDL_Color{230, 60, 150, 255}).texture)
      << "kept";
  EXPECT_EQ(cache.Tinted("", 40, true, false, SDL_Color{230, 60, 150, 255}).texture, nullptr);
}

TEST_F(SdlSceneRendererTest, ALitPictureTakesItsShadesColumnByColumn) {
  // Eight columns of one grey; shades at u = 0, 0.5 and 1.
  SurfacePtr grey(SDL_CreateRGBSurfaceWithFormat(0, 8, 2, 32, SDL_PIXELFORMAT_ARGB8888));
  SDL_FillRect(grey.get(), nullptr, 0xFF808080u);
  SdlLitPicture picture;
  ASSERT_TRUE(picture.SetSource(nullptr, grey.get()));
  auto lit = [&](const std::vector<SDL_Color>& shades, const std::vector<bool>* used) {
    SDL_Texture* texture = picture.Lit(renderer.get(), shades, used);
    EXPECT_NE(texture, nullptr);
    SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer.get());
    const SDL_Rect at{0, 0, 8, 2};
    SDL_RenderCopy(renderer.get(), texture, nullptr, &at);
    SDL_RenderFlush(renderer.get());
    std::vector<int> reds;
    for (int x = 0; x < 8; ++x)
      reds.push_back(Red(static_cast<const std::uint32_t*>(surface->pixels)[x]));
    return reds;
  };
  const SDL_Color white{255, 255, 255, 255};
  const SDL_Color dark{51, 51, 51, 255};
  // Column x takes its shade at its centre, (x + 0.5) / 8, between the two nearest shades.
  const std::vector<int> first = lit({white, dark, white}, nullptr);
  for (int x = 0; x < 8; ++x) {
    const float at = (static_cast<float>(x) + 0.5f) / 8.0f * 2.0f;
    const float t = at < 1.0f ? at : at - 1.0f;
    const float shade = at < 1.0f ? 255.0f + (51.0f - 255.0f) * t : 51.0f + (255.0f - 51.0f) * t;
    EXPECT_NEAR(first[static_cast<std::size_t>(x)], 128.0f * static_cast<int>(shade) / 255.0f, 1.0f) << x;
  }
  // A coloured shade multiplies each colour as SDL tints: 128 x 200 / 255.
  const std::vector<int> red = lit({SDL_Color{200, 100, 50, 255}}, nullptr);
  EXPECT_EQ(red[3], 128 * 200 / 255);
  // With only the first half in use, the second keeps what it held.
  const std::vector<bool> half{true, false};
  const std::vector<int> kept = lit({dark, dark, dark}, &half);
  EXPECT_EQ(kept[0], 128 * 51 / 255);
  EXPECT_EQ(kept[7], red[7]);
}

TEST_F(SdlSceneRendererTest, KeptLayersGiveTheSamePictureAsDrawingEverythingAnew) {
  AddCamera(Color(0.9f, 0.85f, 0.8f));
  GameObject& roll = scene_->CreateRoot("Roll");
  roll.transform.localPosition = {0.0f, 0.3f, -1.5f};
  roll.transform.localRotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(1.0f, 0.0f, 0.0f));
  roll.AddComponent<MeshRenderer>("ToiletPaperRoll", std::make_shared<Material>("Roll"));
  auto glow = std::make_shared<Material>("Outline");
  glow->SetColor(Color::FromHex("#FFFFFFC0"));
  roll.CreateChild("TheOutline").AddComponent<MeshRenderer>("ToiletPaperRollOutline", glow);
  Text& label = Box(*canvas, {540, 1700}, {1000, 200}).AddComponent<Text>();
  label.fontSize = 120.0f;
  label.color = Color(0.2f, 0.2f, 0.3f);
  label.SetText("123,456");

  // Each state drawn both ways: anew, then kept (the second kept frame comes from the kept layers), and
  // after a change the kept layers must follow it.
  for (const float tilt : {20.0f, 20.0f, 35.0f}) {
    roll.transform.localRotation = glm::angleAxis(glm::radians(tilt), glm::vec3(1.0f, 0.0f, 0.0f));
    drawer->SetCaching(false);
    Render();
    const auto full = Pixels(*surface);
    drawer->SetCaching(true);
    Render();
    Render();
    const auto kept = Pixels(*surface);
    const FrameDifference d = Compare(full, kept);
    // Rounding only: the glow blended once from its texture instead of triangle by triangle.
    EXPECT_LE(d.largest, 8) << "tilt " << tilt;
    EXPECT_LT(d.visible, 0.001) << "tilt " << tilt;
  }
}

TEST_F(SdlSceneRendererTest, KeptTurnedSpritesGiveTheSamePictureAsTheirTriangles) {
  AddCamera(Color(0.3f, 0.35f, 0.4f));
  const SpriteRef roll = MakeSprite(sprite_names::Art(ProceduralArt::kRollIcon), {100.0f, 100.0f});
  // Turned, tinted, see-through, flipped, mirrored (by a negative scale) and at other distances.
  struct Placed {
    glm::vec3 position;
    float degrees;
    Color color;
    bool flipX;
    float scaleX;
  };
  const Placed placed[] = {
      {{-2.0f, 3.0f, 0.0f}, 0.0f, Color(1, 1, 1), false, 1.0f},
      {{0.0f, 3.0f, 0.0f}, 17.0f, Color(1.0f, 0.5f, 0.3f), false, 1.0f},
      {{2.0f, 3.0f, 0.0f}, 45.0f, Color(0.4f, 0.9f, 1.0f, 0.6f), false, 1.0f},
      {{-2.0f, 0.0f, 0.0f}, 123.4f, Color(1, 1, 1), true, 1.0f},
      {{0.0f, 0.0f, 3.0f}, 200.0f, Color(0.8f, 0.8f, 0.2f), false, 1.0f},
      {{2.0f, 0.0f, -3.0f}, -75.0f, Color(1, 1, 1, 0.8f), false, 1.5f},
      {{0.0f, -3.0f, 0.0f}, 30.0f, Color(1, 1, 1), false, -1.0f},
  };
  std::vector<Transform*> turned;
  for (const Placed& p : placed) {
    GameObject& object = scene_->CreateRoot("Sprite");
    object.transform.localPosition = p.position;
    object.transform.localScale = {p.scaleX, 1.0f, 1.0f};
    SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>(roll);
    renderer.color = p.color;
    renderer.flipX = p.flipX;
    turned.push_back(&object.transform);
  }
  // Each turn drawn both ways; after a turn the kept pictures must follow it.
  for (const float extra : {0.0f, 0.0f, 7.3f}) {
    for (std::size_t i = 0; i < turned.size(); ++i)
      turned[i]->localRotation =
          glm::angleAxis(glm::radians(placed[i].degrees + extra), glm::vec3(0.0f, 0.0f, 1.0f));
    drawer->SetCaching(false);
    Render();
    const auto full = Pixels(*surface);
    EXPECT_EQ(drawer->keptSprites(), 0u);
    drawer->SetCaching(true);
    Render();
    Render();
    const auto kept = Pixels(*surface);
    // Every one, the mirrored one too, comes from a kept picture.
    EXPECT_EQ(drawer->keptSprites(), turned.size());
    const FrameDifference d = Compare(full, kept);
    // A turn rounded to the degree and a place to the pixel move an edge by half a pixel at most.
    EXPECT_LT(d.visible, 0.02) << "turn " << extra;
  }
}

TEST_F(SdlSceneRendererTest, AKeptBlurGivesTheSamePictureAsBlurringAnew) {
  AddCamera(Color(0.1f, 0.2f, 0.3f));
  GameObject& moving = Box(*canvas, {300, 960}, {300, 600});
  moving.AddComponent<Image>(nullptr, Color(1.0f, 0.9f, 0.2f));
  Image& overlay = Box(*canvas, {540, 960}, {1080, 1920}).AddComponent<Image>(nullptr, Color::white);
  overlay.material = std::make_shared<Material>("Blur", "blur");
  overlay.material->SetFloat("_Size", 10.0f);
  overlay.material->SetColor(Color(0.8f, 0.75f, 0.8f));
  Box(*canvas, {540, 960}, {600, 400}).AddComponent<Image>(nullptr, Color(1, 1, 1, 0.5f));
  // An opaque panel over much of it: what it hides need not be blurred.
  GameObject& panel = Box(*canvas, {540, 960}, {700, 1200});
  panel.AddComponent<Image>(MakeSprite(sprite_names::Art(ProceduralArt::kRoundedRect), {96, 96}),
                            Color(0.9f, 0.9f, 0.85f));
  // The same frames drawn anew each time, by a renderer that keeps nothing.
  SdlSceneRenderer fresh(renderer.get(), engine, fonts, "", &engine.log());
  fresh.SetFrameSurface(surface.get());
  fresh.SetCaching(false);

  struct Step {
    const char* change;
    std::function<void()> apply;
  };
  const Step steps[] = {
      {"nothing", [] {}},
      {"what lies behind moves", [&] { moving.rect.anchoredPosition.x += 7.0f; }},
      {"the tint", [&] { overlay.color = Color(1.0f, 1.0f, 1.0f, 0.6f); }},
      {"the radius", [&] { overlay.material->SetFloat("_Size", 12.0f); }},
      {"the blurred box",
       [&] {
         overlay.gameObject().rect.size = {900, 1500};
       }},
      {"the panel over it shrinks",
       [&] {
         panel.rect.size = {500, 900};
       }},
      {"the panel goes", [&] { panel.SetActive(false); }},
  };
  for (const Step& step : steps) {
    step.apply();
    fresh.Render();
    const auto full = Pixels(*surface);
    // The second frame comes from what the first kept, when nothing changed in between.
    for (int frame = 0; frame < 2; ++frame) {
      Render();
      EXPECT_EQ(Compare(full, Pixels(*surface)).largest, 0) << step.change << ", frame " << frame;
    }
  }
}

TEST_F(SdlSceneRendererTest, WhatTheWorldDrawsDeepUnderTheBlurredScreensPanelIsLeftOutUnseen) {
  AddCamera(Color(0.1f, 0.2f, 0.3f));
  // Sprites all over the screen, some deep under the panel, some near its edges, some beside it.
  const SpriteRef roll = MakeSprite(sprite_names::Art(ProceduralArt::kRollIcon), {40.0f, 40.0f});
  std::vector<Transform*> sprites;
  for (int y = -5; y <= 5; ++y) {
    for (int x = -3; x <= 3; ++x) {
      GameObject& object = scene_->CreateRoot("Sprite");
      object.transform.localPosition = {0.9f * static_cast<float>(x), 1.0f * static_cast<float>(y), 0.0f};
      object.AddComponent<SpriteRenderer>(roll).color =
          Color(1.0f, 0.6f + 0.05f * static_cast<float>(x), 0.3f);
      sprites.push_back(&object.transform);
    }
  }
  Image& overlay = Box(*canvas, {540, 960}, {1080, 1920}).AddComponent<Image>(nullptr, Color::white);
  overlay.material = std::make_shared<Material>("Blur", "blur");
  overlay.material->SetFloat("_Size", 10.0f);
  GameObject& panel = Box(*canvas, {540, 960}, {800, 1400});
  panel.AddComponent<Image>(MakeSprite(sprite_names::Art(ProceduralArt::kRoundedRect), {96, 96}),
                            Color(0.9f, 0.9f, 0.85f));
  // Each frame by a renderer that leaves the unseen sprites out and by one that draws everything, each
  // keeping the pictures of the sprites it drew.
  auto compare = [&](const char* what, bool panelShown) {
    SdlSceneRenderer whole(renderer.get(), engine, fonts, "", &engine.log());
    whole.SetFrameSurface(surface.get());
    whole.SetLeavingOutUnseen(false);
    whole.Render();
    const auto full = Pixels(*surface);
    SdlSceneRenderer leaving(renderer.get(), engine, fonts, "", &engine.log());
    leaving.SetFrameSurface(surface.get());
    leaving.Render();
    EXPECT_EQ(Compare(full, Pixels(*surface)).largest, 0) << what;
    EXPECT_EQ(whole.keptSprites(), sprites.size()) << what;
    if (panelShown) {
      EXPECT_LT(leaving.keptSprites(), sprites.size()) << what << ": the hidden ones are not drawn";
      EXPECT_GT(leaving.keptSprites(), sprites.size() / 3) << what;
    } else {
      EXPECT_EQ(leaving.keptSprites(), sprites.size()) << what;
    }
  };
  for (const float turn : {0.0f, 20.0f, 55.0f}) {
    // Each turned by whole degrees of its own, so that each has a kept picture of its own.
    for (std::size_t i = 0; i < sprites.size(); ++i)
      sprites[i]->localRotation =
          glm::angleAxis(glm::radians(turn + static_cast<float>(i)), glm::vec3(0.0f, 0.0f, 1.0f));
    compare("turned", true);
  }
  panel.SetActive(false);
  compare("without the panel", false);
}

TEST_F(SdlSceneRendererTest, TheRollAndItsGlowUnderAnOpaquePanelAreLeftOutOnlyWhereTheyCannotShow) {
  AddCamera(Color(0.2f, 0.2f, 0.2f));
  GameObject& roll = scene_->CreateRoot("Roll");
  roll.transform.localPosition = {0.0f, 0.0f, -1.5f};
  roll.transform.localRotation = glm::angleAxis(glm::radians(25.0f), glm::normalize(glm::vec3(1, 0.4f, 0)));
  roll.AddComponent<MeshRenderer>("ToiletPaperRoll", std::make_shared<Material>("Roll"));
  auto glow = std::make_shared<Material>("Outline");
  glow->SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
  roll.CreateChild("TheOutline").AddComponent<MeshRenderer>("ToiletPaperRollOutline", glow);
  GameObject& panel = Box(*canvas, {540, 960}, {1080, 1920});
  panel.AddComponent<Image>(nullptr, Color(0.9f, 0.9f, 0.85f));
  // From a panel over everything down to one the glow pokes out of.
  for (float width = 1080.0f; width >= 500.0f; width -= 40.0f) {
    panel.rect.size = {width, width * 1.6f};
    SdlSceneRenderer whole(renderer.get(), engine, fonts, "", &engine.log());
    whole.SetFrameSurface(surface.get());
    whole.SetLeavingOutUnseen(false);
    whole.Render();
    const auto full = Pixels(*surface);
    Render();
    ASSERT_EQ(Compare(full, Pixels(*surface)).largest, 0) << "panel " << width;
  }
}

TEST_F(SdlSceneRendererTest, WorldSpritesAndParticlesShowWhereTheCameraSeesThem) {
  AddCamera(Color::black);
  const SpriteRef square = MakeSprite(sprite_names::Art(ProceduralArt::kRoundedRect), {200, 200});
  auto sprite = [&](glm::vec3 position, Color color, int order) {
    GameObject& object = scene_->CreateRoot("Sprite");
    object.transform.localPosition = position;
    SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>(square);
    renderer.color = color;
    renderer.sortingOrder = order;
  };
  // At the same distance the higher sorting order wins; nearer things are drawn over farther ones.
  sprite({0.0f, 0.0f, 0.0f}, Color(1, 0, 0), 1);
  sprite({0.0f, 0.0f, 0.0f}, Color(0, 1, 0), 0);
  sprite({3.0f, 0.0f, 0.0f}, Color(0, 0, 1), 0);
  sprite({3.0f, 0.0f, 5.0f}, Color(1, 1, 1), 5);
  GameObject& sparks = scene_->CreateRoot("Sparks");
  sparks.transform.localPosition = {-3.0f, 0.0f, 0.0f};
  ParticleEmitter& emitter = sparks.AddComponent<ParticleEmitter>();
  emitter.playOnAwake = false;
  emitter.startSize = {1.0f, 1.0f};
  emitter.startSpeed = {0.0f, 0.0f};
  emitter.startColorA = emitter.startColorB = Color(1, 1, 0);
  emitter.Emit(1);
  Render();
  EXPECT_EQ(At({540, 960}), 0xFF0000FFu);
  // 3 units right at 10 units' depth: a third of the half-height of the view (tan 30 x 10) to the right.
  const float unit = 1920.0f / (2.0f * 10.0f * std::tan(glm::radians(30.0f)));
  EXPECT_EQ(At({540 + 3 * unit, 960}), 0x0000FFFFu);
  const std::uint32_t spark = At({540 - 3 * unit, 960});
  EXPECT_GT(Red(spark), 200);
  EXPECT_GT(Green(spark), 200);
  EXPECT_LT(Blue(spark), 40);
}

TEST_F(SdlSceneRendererTest, ABackgroundLayerLiesBehindTheWorldAndTheRestOfTheUiOverIt) {
  AddCamera(Color::black);
  // The background: a green picture over the whole canvas, in a root of its own.
  GameObject& background = scene_->CreateRoot("Background");
  background.rect.size = kCanvasReferenceSize;
  background.AddComponent<BackgroundLayer>();
  Box(background, {540, 960}, {1080, 1920}).AddComponent<Image>(nullptr, Color(0, 1, 0));
  // The world: a red sprite in the middle. The UI: a blue box at the left edge.
  GameObject& sprite = scene_->CreateRoot("Sprite");
  sprite.AddComponent<SpriteRenderer>(MakeSprite(sprite_names::Art(ProceduralArt::kRoundedRect), {200, 200}))
      .color = Color(1, 0, 0);
  Box(*canvas, {100, 960}, {100, 100}).AddComponent<Image>(nullptr, Color(0, 0, 1));
  // Confetti of the UI: canvas units around its box, drawn with the UI and not by the world's camera.
  GameObject& confetti = Box(*canvas, {540, 300}, {10, 10});
  ParticleEmitter& emitter = confetti.AddComponent<ParticleEmitter>();
  emitter.onCanvas = true;
  emitter.playOnAwake = false;
  emitter.startSize = {80.0f, 80.0f};
  emitter.startSpeed = {0.0f, 0.0f};
  emitter.startColorA = emitter.startColorB = Color(1, 1, 0);
  emitter.fadeOut = false;
  emitter.Emit(1);
  Render();
  EXPECT_EQ(At({540, 960}), 0xFF0000FFu) << "the world over the background";
  EXPECT_EQ(At({900, 1500}), 0x00FF00FFu) << "the background where the world leaves it free";
  EXPECT_EQ(At({100, 960}), 0x0000FFFFu) << "the UI over the background";
  const std::uint32_t flake = At({540, 300});
  EXPECT_GT(Red(flake), 200);
  EXPECT_GT(Green(flake), 200);
  EXPECT_LT(Blue(flake), 40);
}

TEST_F(SdlSceneRendererTest, AVideoPlayerShowsItsClipOverTheWholeScreenAtItsTime) {
  AddCamera(Color::black);
  GameObject& intro = scene_->CreateRoot("Intro");
  intro.rect.size = kCanvasReferenceSize;
  intro.AddComponent<BackgroundLayer>();
  intro.SetActive(false);
  VideoPlayer& video = intro.AddComponent<VideoPlayer>();
  video.clip = IntroAnimation::kClip;
  video.length = IntroAnimation::kLength;
  intro.SetActive(true);
  Render();
  EXPECT_EQ(At({540, 960}), 0x000000FFu) << "nothing before the clip is prepared";

  engine.Step(0.05f);
  Render();
  for (glm::vec2 corner : {glm::vec2(2, 2), glm::vec2(1078, 1918)}) {
    const std::uint32_t sky = At(corner);
    EXPECT_GT(Blue(sky), Red(sky) + 40) << "the intro's sky, edge to edge";
  }
  for (int i = 0; i < 200; ++i)
    engine.Step(1.0f / 60.0f);
  ASSERT_GT(video.time(), IntroAnimation::kWhiteAt);
  Render();
  EXPECT_EQ(At({540, 960}), 0xFFFFFFFFu) << "its white end";
  EXPECT_EQ(At({2, 1918}), 0xFFFFFFFFu);

  video.clip = "unknown";
  Render();
  EXPECT_EQ(At({540, 960}), 0x000000FFu) << "a clip the front end cannot draw shows nothing";
}

TEST_F(SdlSceneRendererTest, StackedBackgroundsShowWhatTheOneInFrontLeavesVisible) {
  // A picture over the whole canvas hides what lies under it; one that lets anything through does not.
  struct Case {
    const char* what;
    float frontAlpha;
    float frontHeight;
    bool plain;  // the picture in front is a plain colour rather than the (opaque) drawn backdrop
  };
  const Case cases[] = {
      {"opaque over all", 1.0f, 1920.0f, false},
      {"half faded in", 0.5f, 1920.0f, false},
      {"not over all", 1.0f, 1000.0f, false},
      {"a plain colour over all", 1.0f, 1920.0f, true},
  };
  AddCamera(Color::black);
  GameObject& background = scene_->CreateRoot("Background");
  background.rect.size = kCanvasReferenceSize;
  background.AddComponent<BackgroundLayer>();
  GameObject& back = Box(background, {540, 960}, {1080, 1920});
  back.AddComponent<Image>(nullptr, Color(1, 0, 0));
  GameObject& front = Box(background, {540, 960}, {1080, 1920});
  Image& picture = front.AddComponent<Image>();
  // Drawn after the picture in front, in the same layer.
  Box(background, {540, 1500}, {200, 200}).AddComponent<Image>(nullptr, Color(0, 1, 0));
  for (const Case& c : cases) {
    picture.sprite = c.plain ? nullptr : MakeSprite(sprite_names::Art("background-1"), {1080, 1920});
    picture.color = (c.plain ? Color(0, 0, 1) : Color::white).WithAlpha(c.frontAlpha);
    front.rect.size = {1080.0f, c.frontHeight};
    // The picture in front on its own, for comparison.
    back.SetActive(false);
    Render();
    const std::uint32_t alone = At({540, 960});
    const std::uint32_t aloneAtTheTop = At({540, 1900});
    back.SetActive(true);
    Render();
    EXPECT_EQ(At({540, 960}) == alone, c.frontAlpha == 1.0f) << c.what;
    if (c.frontHeight < 1920.0f)
      EXPECT_EQ(At({540, 1900}), 0xFF0000FFu) << c.what;
    else
      EXPECT_EQ(At({540, 1900}) == aloneAtTheTop, c.frontAlpha == 1.0f) << c.what;
    EXPECT_EQ(At({540, 1500}), 0x00FF00FFu) << c.what;
  }
}

TEST_F(SdlSceneRendererTest, MissingPicturesShowThePlaceholder) {
  AddCamera(Color::black);
  Box(*canvas, {540, 960}, {400, 400})
      .AddComponent<Image>(MakeSprite("file:/nonexistent/flag.png", {320, 240}), Color::white);
  Render();
  const std::uint32_t p = At({540, 960});
  EXPECT_TRUE(p == 0xFF00FFFFu || p == 0x000000FFu);
  EXPECT_TRUE(drawer->textures().Get("file:/nonexistent/flag.png").placeholder);
  EXPECT_FALSE(drawer->textures().Get(sprite_names::Art(ProceduralArt::kCircle)).placeholder);
}

}  // namespace
}  // namespace quenvale
