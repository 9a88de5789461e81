#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Color.h"

namespace quenvale {

// A stretch of text with one style. Unset fields take the label's own settings.
struct TextRun {
  std::string text;
  std::optional<Color> color;  // from <color=...>
  bool bold = false;
  bool italic = false;
  std::optional<float> size;  // from <size=N>, in canvas units
  std::string linkId;         // from <link=...>; "" outside links
  bool underline = false;

  bool SameStyle(const TextRun& other) const {
    return color == other.color && bold == other.bold && italic == other.italic && size == other.size &&
           linkId == other.linkId && underline == other.underline;
  }
  bool operator==(const TextRun&) const = default;
};

// Splits rich text into runs of one style. Understood tags (names in any letter case):
//   <color=#RRGGBB> <color=#RRGGBBAA> ... </color>   <b> ... </b>   <i> ... </i>   <u> ... </u>
//   <size=N> ... </size>   <link="id"> or <link=id> ... </link>
// Tags nest; a closing tag ends the innermost open tag of its kind, and a tag left open runs to the end of
// the text. Anything else between '<' and '>' (an unknown tag, a malformed value, a closing tag with nothing
// open) is not markup and shows as plain text, as does a '<' without a '>'. Adjacent runs of the same style
// are merged and empty runs dropped, so text without tags gives one run (none for "").
std::vector<TextRun> ParseRichText(std::string_view text);

// The text of the runs without their markup.
std::string PlainText(const std::vector<TextRun>& runs);

}  // namespace quenvale
