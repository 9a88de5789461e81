#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/GameObject.h"
#include "platform/ui/RichText.h"

namespace quenvale {

class Engine;

// Measures text in canvas units. The front end supplies one drawn from its fonts as an engine service
// (engine.SetService<ITextMeasurer>); without it layouts use ApproximateTextMeasurer.
class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  // Width of utf8 on one line (no newlines) at the font size.
  virtual float Width(std::string_view utf8, float size, bool bold) const = 0;
  // Height of one line of text at the font size.
  virtual float LineHeight(float size, bool bold) const = 0;
};

// A fixed-pitch estimate: 0.55 x size per code point, lines 1.2 x size high. Good enough for headless runs
// and tests, and what they lay out by.
class ApproximateTextMeasurer final : public ITextMeasurer {
 public:
  float Width(std::string_view utf8, float size, bool bold) const override;
  float LineHeight(float size, bool bold) const override;
};

// The engine's measurer, or the approximate one (also when engine is nullptr).
const ITextMeasurer& TextMeasurerFor(const Engine* engine);

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextLayoutSettings {
  glm::vec2 boxSize{100.0f, 100.0f};
  float fontSize = 40.0f;
  bool bold = false;
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  float lineSpacing = 1.0f;  // multiplies each line's height
  bool wrap = true;          // break lines at the box width (words; characters for a word wider than it)

  bool operator==(const TextLayoutSettings&) const = default;
};

// A piece of one run on one line. Rectangles are in canvas units relative to the box's bottom-left corner,
// y up; a piece sits on the bottom of its line and is as high as its own font's line.
struct GlyphRun {
  std::string text;
  CanvasRect rect;
  std::size_t runIndex = 0;  // into the runs that were laid out (their colour, link, underline)
  std::size_t line = 0;
  float fontSize = 0.0f;
  bool bold = false;
};

struct TextLine {
  CanvasRect rect;  // from the line's first to its last visible piece; full line height
};

struct LinkBox {
  std::string linkId;
  CanvasRect rect;  // one per line a link spans
};

struct TextLayout {
  std::vector<GlyphRun> glyphs;
  std::vector<TextLine> lines;
  std::vector<LinkBox> links;
  // Widest line and the sum of the line heights: the size the text needs.
  glm::vec2 size{0.0f};

  // The link whose box holds point (relative to the box, as the rectangles), or nullptr.
  const LinkBox* LinkAt(glm::vec2 point) const;
};

// Lays runs out in a box: explicit "\n" (and "\r\n") start new lines; with wrap, lines break between words
// where the next word would pass the box width (the spaces at the break are dropped) and inside a word
// that is wider than the box by itself; lines are aligned in the box as settings say. Text taller or wider
// than the box overflows it.
TextLayout LayOutText(const std::vector<TextRun>& runs, const TextLayoutSettings& settings,
                      const ITextMeasurer& measurer);

}  // namespace quenvale
