#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenvale {

// An RGBA picture: rows from the top, each pixel packed as 0xRRGGBBAA (straight, not premultiplied alpha).
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgba;

  Pixels() = default;
  Pixels(int w, int h, std::uint32_t fill = 0)
      : width(w), height(h), rgba(static_cast<std::size_t>(w) * h, fill) {}
  std::uint32_t At(int x, int y) const { return rgba[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t& At(int x, int y) { return rgba[static_cast<std::size_t>(y) * width + x]; }
};

enum class PaperPattern { Quilt, Plain, Dots, Stripes, Hearts, Stars, Gold, Stellix };

// How a roll's paper looks.
struct PaperStyle {
  PaperPattern pattern = PaperPattern::Quilt;
  std::uint32_t paper = 0xFAF8F4FF;  // the paper's own colour, 0xRRGGBBAA
  std::uint32_t ink = 0xE8E4DCFF;    // the colour of the printed pattern
};

// The pictures the game draws in code rather than loading: the roll's paper and cardboard, particles,
// shapes for the UI and the window icon. Shapes and particles are white (with soft alpha edges) so that
// an image's tint colours them.
//
// Each picture has a name (the part after "art:" in a sprite name). Roll papers take options after the
// name, separated by ':' and each optional from the right: "roll-paper:PATTERN:#PAPER:#INK", e.g.
// "roll-paper:dots:#FFF4F8:#E0407A"; an empty option keeps its default ("roll-paper::#FFE0F0"). Patterns:
// quilt (the default), plain, dots, stripes, hearts, stars, gold, stellix (a brand print: blue stars between
// red and blue bands).
//
// The screen backgrounds are "background-N", N = 0 to 8 (kBackgroundColors gives their colours), and the
// three roll skins "roll-white", "roll-stellix" and "roll-gold".
class ProceduralArt {
 public:
  ProceduralArt() = delete;

  // The names Generate knows.
  static constexpr const char* kRollPaper = "roll-paper";  // the roll's outside, wrapped once around
  static constexpr const char* kRollEnd = "roll-end";  // the flat end of the roll: layers and the core's rim
  static constexpr const char* kCardboard = "cardboard";  // the inside of the core
  static constexpr const char* kRollIcon = "roll-icon";   // a standing roll seen from the front, for sprites
  static constexpr const char* kSoftDot = "soft-dot";     // round particle with a soft edge
  static constexpr const char* kPaperFleck = "paper-fleck";
  static constexpr const char* kFeather = "feather";
  static constexpr const char* kFeatherCurled = "feather-curled";  // a wider feather with a stronger bend
  static constexpr const char* kCircle = "circle";
  static constexpr const char* kRing = "ring";
  static constexpr const char* kRoundedRect = "rounded-rect";  // front ends may draw it with exact corners
  static constexpr const char* kGlow = "glow";                 // wide soft radial light
  static constexpr const char* kShadow = "shadow";             // soft dark ellipse
  static constexpr const char* kGradient = "gradient";         // white at the top to light grey at the bottom
  // The track of a switch, off and on (coloured, not tinted); its knob is a circle slid over it.
  static constexpr const char* kToggleOff = "toggle-off";
  static constexpr const char* kToggleOn = "toggle-on";
  static constexpr const char* kBackground = "background";  // followed by "-N"
  static constexpr const char* kRollWhite = "roll-white";
  static constexpr const char* kRollStellix = "roll-stellix";
  static constexpr const char* kRollGold = "roll-gold";

  // The nine background skins' main colours, 0xRRGGBBFF: sky blue, sapphire blue, bright red, garden
  // green, ruby red, emerald green, elegant pink, noble purple, VIP black.
  static constexpr std::uint32_t kBackgroundColors[9] = {0xA6DDF6FF, 0x1F4E9EFF, 0xE53935FF,
                                                         0x7CC15AFF, 0x9B1B30FF, 0x1E8E5AFF,
                                                         0xF3A6C8FF, 0x6A3D9AFF, 0x1C1C22FF};

  // Every name above.
  static const std::vector<std::string_view>& Names();

  // The picture of that name (with options for roll papers), or nullopt for an unknown name or option.
  static std::optional<Pixels> Generate(std::string_view name);

  // --- the pictures themselves ------------------------------------------------------------------------
  // width must be a multiple of 64 so the pattern closes where the picture wraps around the roll.
  static Pixels RollPaper(int width, int height, const PaperStyle& style = {});
  // innerRatio: the hole's radius over the roll's.
  static Pixels RollEnd(int size, float innerRatio);
  static Pixels Cardboard(int width, int height);
  static Pixels RollIcon(int size);
  static Pixels SoftDot(int size);
  static Pixels PaperFleck(int size);
  // bend: how far the shaft curves sideways, in pixels.
  static Pixels Feather(int width, int height, float bend = 4.0f);
  static Pixels Circle(int size);
  static Pixels Ring(int size, float thickness);
  static Pixels RoundedRect(int width, int height, int radius);
  static Pixels Glow(int size);
  static Pixels Shadow(int width, int height);
  static Pixels Gradient(int width, int height);
  static Pixels Toggle(int width, int height, bool on);
  // A screen background in a colour: lighter at the top, a soft light behind the roll.
  static Pixels Background(int width, int height, std::uint32_t color);

  // The average colour of the opaque pixels as 0xRRGGBBFF (white for a picture without any).
  static std::uint32_t AverageColor(const Pixels& pixels);
};

}  // namespace quenvale
