/*
 * Breaks styled runs into lines and places the pieces and link boxes inside a box. LineBreaker
 * cuts the runs into words, spaces and newlines and fills lines from left to right. LayOutText
 * then adds up the line heights, finds the top edge from the vertical alignment and works
 * downwards, with y pointing up. Until the text is copied into the glyph runs, every piece is a
 * view into the runs, so these must stay alive and unchanged.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/ui/Utf8.h"

namespace quenvale {
namespace {

// Widths are sums of floats: a line that fits exactly must not wrap because of rounding.
constexpr float kFitTolerance = 1e-3f;

enum class AtomKind { Word, Space, Newline };

// A stretch of one run's text of one kind.
struct Atom {
  std::size_t run;
  std::string_view text;
  AtomKind kind;
};

// A piece placed on a line, x from the line's start.
struct Placed {
  std::size_t run;
  std::string_view text;
  float x;
  float width;
  float height;
};

// Place keeps width up to date while the line fills; height stays 0 until LayOutText sets it from
// the pieces.
struct Line {
  std::vector<Placed> pieces;
  float width = 0.0f;
  float height = 0.0f;
};

// Looks at single bytes, which is sound for UTF-8: the bytes of a multi-byte character never equal
// an ASCII one, so they count as Word and no character is cut.
AtomKind KindOf(char c) {
  if (c == '\n')
    return AtomKind::Newline;
  return c == ' ' || c == '\t' ? AtomKind::Space : AtomKind::Word;
}

// Splits every run into words, spaces and single newlines; '\r' is dropped.
std::vector<Atom> SplitAtoms(const std::vector<TextRun>& runs) {
  std::vector<Atom> atoms;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const std::string_view text = runs[r].text;
    std::size_t pos = 0;
    while (pos < text.size()) {
      if (text[pos] == '\r') {
        ++pos;
        continue;
      }
      const AtomKind kind = KindOf(text[pos]);
      std::size_t end = pos + 1;
      // Each newline is an atom of its own, so "a\n\nb" yields an empty line between the two.
      if (kind != AtomKind::Newline) {
        while (end < text.size() && text[end] != '\r' && KindOf(text[end]) == kind)
          ++end;
      }
      atoms.push_back(Atom{r, text.substr(pos, end - pos), kind});
      pos = end;
    }
  }
  return atoms;
}

// The last entry of lines_ is the line being filled. Spaces wait in pendingSpaces_ until the next
// word shows whether they stay on the line or vanish in a break. Run moves lines_ out, so an
// object serves for one call.
class LineBreaker {
 public:
  LineBreaker(const std::vector<TextRun>& runs, const TextLayoutSettings& settings,
              const ITextMeasurer& measurer)
      : runs_(runs), settings_(settings), measurer_(measurer) {}

  std::vector<Line> Run() {
    const std::vector<Atom> atoms = SplitAtoms(runs_);
    // No atoms means no lines at all, so an empty text has height 0 and not that of one line.
    if (atoms.empty())
      return {};
    lines_.emplace_back();
    std::vector<Atom> word;
    for (const Atom& atom : atoms) {
      if (atom.kind == AtomKind::Word) {
        // A word may span runs: in "un<b>do</b>" both parts are gathered and wrap together.
        word.push_back(atom);
        continue;
      }
      PlaceWord(word);
      word.clear();
      if (atom.kind == AtomKind::Space) {
        pendingSpaces_.push_back(atom);
      } else {
        pendingSpaces_.clear();  // spaces at a line's end take no room
        NewLine(false);
      }
    }
    // The last word has no space or newline after it to place it. Spaces still pending here are
    // dropped.
    PlaceWord(word);
    return std::move(lines_);
  }

 private:
  float SizeOf(std::size_t run) const { return runs_[run].size.value_or(settings_.fontSize); }
  bool BoldOf(std::size_t run) const { return settings_.bold || runs_[run].bold; }
  float Width(std::size_t run, std::string_view text) const {
    return measurer_.Width(text, SizeOf(run), BoldOf(run));
  }
  // With wrap off everything fits, so only newlines break lines.
  bool Fits(float width) const { return !settings_.wrap || width <= settings_.boxSize.x + kFitTolerance; }

  void NewLine(bool byWrap) {
    lines_.emplace_back();
    lineStartedByWrap_ = byWrap;
  }

  // Appends text of run to the current line, joining it to the previous piece where it continues it.
  void Place(std::size_t run, std::string_view text, float width) {
    Line& line = lines_.back();
    if (!line.pieces.empty()) {
      Placed& last = line.pieces.back();
      // Adjoining addresses within one run mean the text carries on, so "a b" in one run ends up
      // as a single piece. A dropped '\r' or a change of run starts a new one.
      if (last.run == run && last.text.data() + last.text.size() == text.data()) {
        last.text = std::string_view(last.text.data(), last.text.size() + text.size());
        last.width += width;
        line.width += width;
        return;
      }
    }
    const float height = measurer_.LineHeight(SizeOf(run), BoldOf(run));
    // line.width before the addition is where the new piece begins.
    line.pieces.push_back(Placed{run, text, line.width, width, height});
    line.width += width;
  }

  void PlaceWord(const std::vector<Atom>& word) {
    if (word.empty())
      return;
    float wordWidth = 0.0f;
    for (const Atom& atom : word)
      wordWidth += Width(atom.run, atom.text);
    float spacesWidth = 0.0f;
    for (const Atom& space : pendingSpaces_)
      spacesWidth += Width(space.run, space.text);

    // In a box of 100, a line of 60, a space of 10 and a word of 40 make 110: the word moves to a
    // new line and the space is dropped.
    if (!lines_.back().pieces.empty() && !Fits(lines_.back().width + spacesWidth + wordWidth)) {
      NewLine(true);
    } else if (!lines_.back().pieces.empty() || !lineStartedByWrap_) {
      // Spaces at the start of the text or after a newline are placed too, and so act as an
      // indent.
      for (const Atom& space : pendingSpaces_)
        Place(space.run, space.text, Width(space.run, space.text));
    }
    pendingSpaces_.clear();

    // Tested again because the line may now be a new one, or wider by the spaces just placed.
    if (Fits(lines_.back().width + wordWidth)) {
      for (const Atom& atom : word)
        Place(atom.run, atom.text, Width(atom.run, atom.text));
      return;
    }
    // Wider than the box by itself: break between code points.
    for (const Atom& atom : word) {
      for (std::size_t pos = 0; pos < atom.text.size();) {
        const std::size_t length = utf8::CodePointLength(atom.text, pos);
        const std::string_view codePoint = atom.text.substr(pos, length);
        const float width = Width(atom.run, codePoint);
        // An empty line takes its code point even if that is wider than the box; otherwise a very
        // narrow box would add a line without placing anything on it.
        if (!lines_.back().pieces.empty() && !Fits(lines_.back().width + width))
          NewLine(true);
        Place(atom.run, codePoint, width);
        pos += length;
      }
    }
  }

  const std::vector<TextRun>& runs_;
  const TextLayoutSettings& settings_;
  const ITextMeasurer& measurer_;
  std::vector<Line> lines_;
  std::vector<Atom> pendingSpaces_;
  bool lineStartedByWrap_ = false;
};

// The share of a line's free width that goes to its left.
float AlignFactor(HorizontalAlign align) {
  switch (align) {
    case HorizontalAlign::Left:
      return 0.0f;
    case HorizontalAlign::Center:
      return 0.5f;
    case HorizontalAlign::Right:
      return 1.0f;
  }
  return 0.0f;
}

}  // namespace

float ApproximateTextMeasurer::Width(std::string_view utf8, float size, bool /*bold*/) const {
  // Counts code points, not bytes: ten of them at size 40 give 220, whatever their script.
  return 0.55f * size * static_cast<float>(utf8::CodePointCount(utf8));
}

float ApproximateTextMeasurer::LineHeight(float size, bool /*bold*/) const {
  return 1.2f * size;
}

const ITextMeasurer& TextMeasurerFor(const Engine* engine) {
  // Static, so the reference stays valid after the call and its address stays the same; Text
  // compares that address to tell whether its layout is still good.
  static const ApproximateTextMeasurer kApproximate;
  if (engine) {
    if (const ITextMeasurer* measurer = engine->GetService<ITextMeasurer>())
      return *measurer;
  }
  return kApproximate;
}

// The pointer refers into links and is good only while that vector is unchanged.
const LinkBox* TextLayout::LinkAt(glm::vec2 point) const {
  for (const LinkBox& link : links) {
    if (link.rect.Contains(point))
      return &link;
  }
  return nullptr;
}

TextLayout LayOutText(const std::vector<TextRun>& runs, const TextLayoutSettings& settings,
                      const ITextMeasurer& measurer) {
  std::vector<Line> lines = LineBreaker(runs, settings, measurer).Run();
  // A line without pieces has no run to measure, so it takes the label's own font size.
  const float emptyLineHeight = measurer.LineHeight(settings.fontSize, settings.bold);

  TextLayout layout;
  for (Line& line : lines) {
    for (const Placed& piece : line.pieces)
      line.height = std::max(line.height, piece.height);
    if (line.pieces.empty())
      line.height = emptyLineHeight;
    // Scales every line, the last included: two lines of 48 at spacing 1.5 make 144.
    line.height *= settings.lineSpacing;
    layout.size.x = std::max(layout.size.x, line.width);
    layout.size.y += line.height;
  }

  const glm::vec2 box = settings.boxSize;
  // The upper edge of the first line. In a box 100 high, text of 60 starts at 100 for Top, 80 for
  // Middle and 60 for Bottom. Text of 140 set to Middle starts at 120 and sticks out by 20 at both
  // ends.
  float top = box.y;
  if (settings.vertical == VerticalAlign::Middle)
    top = (box.y + layout.size.y) * 0.5f;
  else if (settings.vertical == VerticalAlign::Bottom)
    top = layout.size.y;

  const float align = AlignFactor(settings.horizontal);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    const float bottom = top - line.height;
    // A line of 60 in a box of 100 starts at 0, 20 or 40; a wider line gives a negative start when
    // centred or right-aligned.
    const float left = align * (box.x - line.width);
    layout.lines.push_back(TextLine{CanvasRect{{left, bottom}, {left + line.width, top}}});
    for (const Placed& piece : line.pieces) {
      const TextRun& run = runs[piece.run];
      GlyphRun glyph;
      glyph.text = std::string(piece.text);
      // Pieces stand on the line's bottom with their own height, so sizes mixed on one line share
      // a lower edge.
      glyph.rect =
          CanvasRect{{left + piece.x, bottom}, {left + piece.x + piece.width, bottom + piece.height}};
      glyph.runIndex = piece.run;
      glyph.line = l;
      glyph.fontSize = run.size.value_or(settings.fontSize);
      glyph.bold = settings.bold || run.bold;
      if (!run.linkId.empty()) {
        // A link continues the box of the piece just before it on the same line.
        const bool continues = !layout.glyphs.empty() && layout.glyphs.back().line == l &&
                               runs[layout.glyphs.back().runIndex].linkId == run.linkId;
        if (continues) {
          // The previous glyph carries the same non-empty id, so it has already made or extended
          // the last box. A link with a bold word inside thus stays one box, while a link broken
          // over two lines gets one on each.
          CanvasRect& rect = layout.links.back().rect;
          rect.min = glm::min(rect.min, glyph.rect.min);
          rect.max = glm::max(rect.max, glyph.rect.max);
        } else {
          layout.links.push_back(LinkBox{run.linkId, glyph.rect});
        }
      }
      // Added after the link test, which needs back() to be the previous piece still.
      layout.glyphs.push_back(std::move(glyph));
    }
    top = bottom;
  }
  return layout;
}

}  // namespace quenvale
