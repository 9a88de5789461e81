/*
 * Turns a texture's name into pixels computed by formula. Generate splits the name at its colons,
 * lets only roll paper take options and calls one painter with fixed sizes; a name or option it
 * cannot read gives nullopt. The paper and cardboard painters start from a flat colour and add
 * small terms to a brightness near 1, which multiplies the colour at the end. Printed motifs are
 * signed distances, negative inside, that Coverage turns into an amount of ink. Only constant
 * tables are kept between calls, so names can be asked for in any order.
 */
#include "art/ProceduralArt.h"

#include <charconv>
#include <numbers>

#include "art/ProceduralArtPaint.h"

namespace quenvale {

using namespace art_paint;

namespace art_paint {

// Signed distance to a heart centred on the origin. Only the right half is worked out, mirrored by
// abs: a straight edge along x = y, then a circle of radius 0.354 about (0.25, 0.75). The circle
// tops out at 0.75 + 0.354 = 1.104, so the shift of 0.55 leaves the heart between about -0.55 and
// 0.55 in p.y.
float HeartDistance(glm::vec2 p) {
  // Drawn with y up and the point at the origin; the picture's y points down.
  glm::vec2 q{std::abs(p.x), 0.55f - p.y};
  auto dot2 = [](glm::vec2 v) { return glm::dot(v, v); };
  // Beyond the line x + y = 1 the nearest outline is the round lobe.
  if (q.y + q.x > 1.0f)
    return std::sqrt(dot2(q - glm::vec2(0.25f, 0.75f))) - std::numbers::sqrt2_v<float> / 4.0f;
  // Otherwise it is the nearer of the notch at (0, 1) and the straight edge, found by projecting q
  // onto the diagonal. The max stops the projection at the heart's point for a pixel below it.
  const float d =
      std::sqrt(std::min(dot2(q - glm::vec2(0.0f, 1.0f)), dot2(q - 0.5f * std::max(q.x + q.y, 0.0f))));
  return q.x - q.y < 0.0f ? -d : d;
}

// Signed distance to a five-pointed star of outer radius r, one tip towards the top of the
// picture. Mirroring folds the plane until a single edge stands for all ten.
float StarDistance(glm::vec2 p, float r) {
  const glm::vec2 k1{0.809016994f, -0.587785252f};
  const glm::vec2 k2{-k1.x, k1.y};
  const float inner = 0.45f;
  glm::vec2 q{std::abs(p.x), -p.y};
  // k1 and k2 are unit normals of the mirror lines: the max leaves a point on the near side alone
  // and reflects one beyond it.
  q -= 2.0f * std::max(glm::dot(k1, q), 0.0f) * k1;
  q -= 2.0f * std::max(glm::dot(k2, q), 0.0f) * k2;
  q.x = std::abs(q.x);
  q.y -= r;
  // The edge from a tip to the neighbouring notch, for a star of radius 1. Since h also scales
  // that edge to the real star, its limit is r, not 1: with r = 13 the notch lies 0.45 * 13 = 5.85
  // pixels from the centre.
  const glm::vec2 ba = inner * glm::vec2(-k1.y, k1.x) - glm::vec2(0.0f, 1.0f);
  const float h = std::clamp(glm::dot(q, ba) / glm::dot(ba, ba), 0.0f, r);
  const float d = glm::length(q - ba * h);
  return q.y * ba.x - q.x * ba.y < 0.0f ? -d : d;
}

}  // namespace art_paint

namespace {

constexpr int kQuiltCell = 32;     // pixels between the quilt's seams
constexpr int kPrintSpacing = 64;  // pixels between printed motifs
constexpr int kSheetsAround = 8;   // perforated sheets once around the roll

// The quilt's cushion height at a pixel: 0 on the seams, 1 in the middle of a diamond.
float QuiltHeight(float x, float y) {
  // The two diagonals give seams both ways, 32 pixels apart along x or y. e is the share of a cell
  // to the nearest seam, at most 0.5, and the cushion is flat from 0.3 on: (8, 0) has e = 0.25 and
  // a height of about 0.93.
  const float a = Fract((x + y) / kQuiltCell);
  const float b = Fract((x - y) / kQuiltCell);
  const float e = std::min(std::min(a, 1.0f - a), std::min(b, 1.0f - b));
  return SmoothStep(0.0f, 0.3f, e);
}

// Brightness of embossed paper: seams pressed in, cushions lit from the upper left, a dimple in each.
float QuiltShade(float x, float y) {
  const float height = QuiltHeight(x, y);
  const float slope = QuiltHeight(x - 1.5f, y - 1.5f) - QuiltHeight(x + 1.5f, y + 1.5f);
  const float a = Fract((x + y) / kQuiltCell) - 0.5f;
  const float b = Fract((x - y) / kQuiltCell) - 0.5f;
  const float dimple = 1.0f - SmoothStep(0.05f, 0.11f, std::sqrt(a * a + b * b));
  // A seam crossing comes to 0.955, the flat of a cushion to 1.0 and the middle of its dimple to
  // 0.965.
  return 0.955f + 0.045f * height + 0.06f * slope - 0.035f * dimple;
}

// Distance (pixels) from a pixel to the nearest motif centre of a staggered grid, and that offset.
glm::vec2 MotifOffset(float x, float y) {
  // Odd rows move half a cell sideways. Pixel (40, 100) is in row 1, whose shift is 32, so its
  // motif centre is (64, 96) and the offset (-24, 4). A motif must stay within 32 pixels of its
  // centre, or the cell's edge cuts it.
  const float row = std::floor(y / kPrintSpacing);
  const float shift = (static_cast<int>(row) % 2 == 0) ? 0.0f : kPrintSpacing * 0.5f;
  const float cx = (std::floor((x - shift) / kPrintSpacing) + 0.5f) * kPrintSpacing + shift;
  const float cy = (row + 0.5f) * kPrintSpacing;
  return {x - cx, y - cy};
}

// Coverage of the printed motif of a pattern at a pixel.
float PrintCoverage(PaperPattern pattern, float x, float y) {
  using Pattern = PaperPattern;
  const glm::vec2 offset = MotifOffset(x, y);
  switch (pattern) {
    case Pattern::Dots:
      return Coverage(glm::length(offset) - 9.0f);
    case Pattern::Stripes: {
      // Depends on y alone, so stripes run around the roll: 14 pixels of ink in every 48.
      const float band = std::abs(Fract(y / 48.0f) - 0.5f) * 48.0f;  // 0 in a stripe's middle
      return Coverage(band - 7.0f);
    }
    case Pattern::Hearts:
      // Dividing by 20 sizes the heart; multiplying back returns the distance to pixels, which
      // keeps its edge as sharp as the other motifs'.
      return Coverage(HeartDistance(offset / 20.0f) * 20.0f);
    case Pattern::Stars:
      return Coverage(StarDistance(offset, 13.0f));
    default:
      // Quilt has no print, and the gold and brand papers are coloured by RollPaper without coming
      // here.
      return 0.0f;
  }
}

// The brand print: a blue band with a red pinstripe towards each end of the roll, blue stars between.
Rgba StellixPrint(Rgba paper, Rgba ink, float x, float v) {
  const Rgba red = Unpack(0xD6303AFF);
  const float edge = std::min(v, 1.0f - v);  // 0 at either end of the roll, 0.5 in its middle
  Rgba color = paper;
  color = glm::mix(color, ink, Coverage((std::abs(edge - 0.10f) - 0.045f) * 512.0f));
  color = glm::mix(color, red, Coverage((std::abs(edge - 0.175f) - 0.012f) * 512.0f));
  // Whole stars only: a star whose centre lies too near the bands is left out.
  const glm::vec2 offset = MotifOffset(x, v * 512.0f);
  // Testing the star's centre, not the pixel, gives all of a star's pixels the same answer. Row
  // centres fall at 0.0625, 0.1875, 0.3125 and so on, so the two rows nearest each end drop out.
  const float centre = v - offset.y / 512.0f;
  if (std::min(centre, 1.0f - centre) > 0.24f)
    color = glm::mix(color, ink, Coverage(StarDistance(offset, 15.0f)));
  return color;
}

// Reads #RRGGBB or #RRGGBBAA; six digits get full alpha, so #1F4FB8 becomes 0x1F4FB8FF.
std::optional<std::uint32_t> ParseHexColor(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
    return std::nullopt;
  std::uint32_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
  // from_chars stops quietly at the first character that is not a digit, so the end must be
  // checked too, or #12G456 would pass as 0x12.
  if (ec != std::errc() || ptr != text.data() + text.size())
    return std::nullopt;
  return text.size() == 7 ? (value << 8 | 0xFF) : value;
}

std::optional<PaperPattern> ParsePattern(std::string_view text) {
  using Pattern = PaperPattern;
  static constexpr std::pair<std::string_view, Pattern> kPatterns[] = {
      {"quilt", Pattern::Quilt},     {"plain", Pattern::Plain},     {"dots", Pattern::Dots},
      {"stripes", Pattern::Stripes}, {"hearts", Pattern::Hearts},   {"stars", Pattern::Stars},
      {"gold", Pattern::Gold},       {"stellix", Pattern::Stellix},
  };
  for (const auto& [name, pattern] : kPatterns) {
    if (name == text)
      return pattern;
  }
  return std::nullopt;
}

// Gives at least one part, and keeps empty ones: "a::b" yields "a", "" and "b". The parts are
// views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos)
      return parts;
    start = end + 1;
  }
}

// Options are pattern, paper colour and ink colour, in that order. An empty one keeps the default,
// so "dots", "", "#1F4FB8" changes only the ink.
std::optional<Pixels> GenerateRollPaper(const std::vector<std::string_view>& options) {
  PaperStyle style;
  if (options.size() > 3)
    return std::nullopt;
  if (!options.empty() && !options[0].empty()) {
    auto pattern = ParsePattern(options[0]);
    if (!pattern)
      return std::nullopt;
    style.pattern = *pattern;
    if (style.pattern == PaperPattern::Gold) {
      style.paper = 0xF2D27AFF;
      style.ink = 0xC99A2EFF;
    } else if (style.pattern == PaperPattern::Stellix) {
      style.paper = 0xF6F8FCFF;
      style.ink = 0x1F4FB8FF;
    }
  }
  // Colours come after the pattern so that they override the ones gold and stellix bring.
  for (std::size_t i = 1; i < options.size(); ++i) {
    if (options[i].empty())
      continue;
    auto color = ParseHexColor(options[i]);
    if (!color)
      return std::nullopt;
    (i == 1 ? style.paper : style.ink) = *color;
  }
  // A width of 1024 holds whole numbers of quilt cells, motif cells and sheets, so the pattern
  // meets itself where the paper closes around the roll.
  return ProceduralArt::RollPaper(1024, 512, style);
}

}  // namespace

const std::vector<std::string_view>& ProceduralArt::Names() {
  static const std::vector<std::string_view> kNames = {
      kRollPaper,     kRollEnd,       kCardboard,     kRollIcon,      kSoftDot,       kPaperFleck,
      kFeather,       kFeatherCurled, kCircle,        kRing,          kRoundedRect,   kGlow,
      kShadow,        kGradient,      kRollWhite,     kRollStellix,   kRollGold,      "background-0",
      "background-1", "background-2", "background-3", "background-4", "background-5", "background-6",
      "background-7", "background-8",
  };
  return kNames;
}

std::optional<Pixels> ProceduralArt::Generate(std::string_view name) {
  std::vector<std::string_view> parts = Split(name, ':');
  const std::string_view base = parts.front();
  parts.erase(parts.begin());
  if (base == kRollPaper)
    return GenerateRollPaper(parts);
  // Even a trailing colon counts as an option here, because Split returns the empty part after it.
  if (!parts.empty())
    return std::nullopt;
  if (base == kRollWhite)
    return GenerateRollPaper({});
  if (base == kRollStellix)
    return GenerateRollPaper({"stellix"});
  if (base == kRollGold)
    return GenerateRollPaper({"gold"});
  // The length test comes first, as it makes the look at the last two characters valid. The digit
  // picks the colour; a 9 or a second digit ends in nullopt.
  if (base.size() == std::string_view(kBackground).size() + 2 && base.starts_with(kBackground) &&
      base[base.size() - 2] == '-' && base.back() >= '0' && base.back() <= '8')
    return Background(540, 960, kBackgroundColors[base.back() - '0']);
  if (base == kRollEnd)
    return RollEnd(512, 0.38f);
  if (base == kCardboard)
    return Cardboard(256, 128);
  if (base == kRollIcon)
    return RollIcon(128);
  if (base == kSoftDot)
    return SoftDot(64);
  if (base == kPaperFleck)
    return PaperFleck(32);
  if (base == kFeather)
    return Feather(64, 128);
  if (base == kFeatherCurled)
    return Feather(88, 128, 14.0f);
  if (base == kCircle)
    return Circle(128);
  if (base == kRing)
    return Ring(128, 0.12f);
  if (base == kRoundedRect)
    return RoundedRect(128, 128, 32);
  if (base == kGlow)
    return Glow(256);
  if (base == kShadow)
    return Shadow(256, 128);
  if (base == kGradient)
    return Gradient(8, 256);
  if (base == kToggleOff || base == kToggleOn)
    return Toggle(160, 96, base == kToggleOn);
  return std::nullopt;
}

Pixels ProceduralArt::RollPaper(int width, int height, const PaperStyle& style) {
  const Rgba paper = Unpack(style.paper);
  const Rgba ink = Unpack(style.ink);
  const bool embossed = style.pattern != PaperPattern::Plain && style.pattern != PaperPattern::Stripes;
  const float sheet = static_cast<float>(width) / kSheetsAround;
  // The cloud is sampled at x / 4, so this is the number of noise steps once around: 256 for a
  // width of 1024.
  const int noisePeriod = width / 4;
  return PaintPixels(width, height, [&](float x, float y) {
    Rgba color = paper;
    if (style.pattern == PaperPattern::Gold) {
      // Metal foil: soft sheen bands around the roll.
      const float u = x / static_cast<float>(width);
      // Six whole waves per turn, so the sheen also closes without a step. The mix runs from 0.55
      // to 1.0 towards the paper colour.
      const float sheen = 0.5f + 0.5f * std::sin(u * 2.0f * std::numbers::pi_v<float> * 6.0f);
      color = glm::mix(ink, paper, 0.55f + 0.45f * sheen);
    } else if (style.pattern == PaperPattern::Stellix) {
      color = StellixPrint(paper, ink, x, y / static_cast<float>(height));
    } else {
      color = glm::mix(color, ink, PrintCoverage(style.pattern, x, y));
    }
    float shade = embossed ? QuiltShade(x, y) : 1.0f;
    // Fibres: a faint cloud and a grain.
    shade += 0.02f * (ValueNoise(x / 4.0f, y / 4.0f, 7, noisePeriod) - 0.5f);
    shade += 0.012f * (Hash(static_cast<int>(x), static_cast<int>(y), 3) - 0.5f);
    // The perforation between two sheets: a dashed line across the roll, with a faint groove.
    const float line = std::abs(Fract(x / sheet) - 0.5f) * sheet;
    // line is 0 in the middle of each 128-pixel stretch, which puts perforations at x = 64, 192
    // and so on, away from the picture's edge. Dashes take 60% of every 9 pixels.
    const bool dash = Fract(y / 9.0f) < 0.6f;
    shade -= 0.025f * (1.0f - SmoothStep(0.0f, 3.0f, line));
    if (dash)
      shade -= 0.11f * Coverage(line - 0.7f);
    // Alpha is set to 1, so any alpha given in the style's colours is dropped.
    return Rgba(glm::vec3(color) * shade, 1.0f);
  });
}

Pixels ProceduralArt::RollEnd(int size, float innerRatio) {
  const float radius = static_cast<float>(size) * 0.5f;
  const Rgba paper = Unpack(0xFAF8F4FF);
  const Rgba card = Unpack(0xA8825AFF);
  // Distances are shares of the outer radius. With 0.38 the card ends at 0.425, a ring of about
  // 11.5 pixels in a 512-pixel picture. The hole and the corners are painted opaque as well.
  const float rim = innerRatio + 0.045f;
  return PaintPixels(size, size, [&](float x, float y) {
    const float r = glm::length(glm::vec2(x, y) - glm::vec2(radius)) / radius;
    if (r < rim) {
      // The core's cut edge, darker where it meets the hole.
      const float edge = SmoothStep(innerRatio, rim, r);
      const float grain = 0.04f * (Hash(static_cast<int>(x), static_cast<int>(y), 11) - 0.5f);
      return Rgba(glm::vec3(card) * (0.78f + 0.22f * edge + grain), 1.0f);
    }
    // Layers of paper wound around the core, each edge catching a little shadow; glue shade by the core.
    const float layers = 0.5f + 0.5f * std::cos((r - rim) * 140.0f);
    // The fourth power narrows the dark rings: halfway between light and dark only 0.0625 of the
    // shade is left. One ring takes 2 pi / 140, about 0.045 of the radius.
    float shade = 0.975f - 0.03f * layers * layers * layers * layers;
    shade -= 0.06f * (1.0f - SmoothStep(rim, rim + 0.05f, r));
    shade -= 0.05f * SmoothStep(0.95f, 1.0f, r);
    shade += 0.015f * (ValueNoise(x / 5.0f, y / 5.0f, 5) - 0.5f);
    return Rgba(glm::vec3(paper) * shade, 1.0f);
  });
}

Pixels ProceduralArt::Cardboard(int width, int height) {
  const Rgba card = Unpack(0xB08A60FF);
  // Half the width, so the seam crosses twice and lines up again at the left and right edges.
  const float seamPeriod = static_cast<float>(width) / 2.0f;
  return PaintPixels(width, height, [&](float x, float y) {
    float shade = 1.0f;
    // Sampling y four times more coarsely than x draws the noise out into streaks along y.
    shade += 0.08f * (ValueNoise(x / 3.0f, y / 12.0f, 21, width / 3) - 0.5f);
    shade += 0.05f * (Hash(static_cast<int>(x), static_cast<int>(y), 23) - 0.5f);
    // The spiral seam of the wound tube, slanting across: a dark line with a lit lip beside it.
    const float along = Fract((x + y * 0.9f) / seamPeriod) * seamPeriod;
    shade -= 0.16f * Coverage(std::abs(along - 1.0f) - 0.8f);
    shade += 0.06f * Coverage(std::abs(along - 3.0f) - 1.0f);
    return Rgba(glm::vec3(card) * shade, 1.0f);
  });
}

Pixels ProceduralArt::Background(int width, int height, std::uint32_t color) {
  const Rgba base = Unpack(color);
  const glm::vec3 top = glm::mix(glm::vec3(base), glm::vec3(1.0f), 0.05f);
  const glm::vec3 bottom = glm::vec3(base) * 0.95f;
  const glm::vec2 centre{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.45f};
  return PaintPixels(width, height, [&](float x, float y) {
    const float v = y / static_cast<float>(height);
    glm::vec3 c = glm::mix(top, bottom, SmoothStep(0.0f, 1.0f, v));
    // The light behind the roll.
    const float r = glm::length(glm::vec2(x, y) - centre) / static_cast<float>(width);
    c = glm::mix(c, glm::vec3(1.0f), 0.18f * (1.0f - SmoothStep(0.0f, 0.75f, r)));
    return Rgba(glm::clamp(c, 0.0f, 1.0f), 1.0f);
  });
}

// The mean colour weighted by alpha, so a fully transparent pixel adds nothing whatever colour it
// holds. The result is opaque.
std::uint32_t ProceduralArt::AverageColor(const Pixels& pixels) {
  glm::dvec3 sum(0.0);
  double weight = 0.0;
  for (std::uint32_t packed : pixels.rgba) {
    const Rgba c = Unpack(packed);
    sum += glm::dvec3(glm::vec3(c)) * static_cast<double>(c.a);
    weight += c.a;
  }
  // An empty or fully transparent picture has no weight to divide by and gives white.
  if (weight <= 0.0)
    return 0xFFFFFFFF;
  return Pack(Rgba(glm::vec3(sum / weight), 1.0f));
}

}  // namespace quenvale
