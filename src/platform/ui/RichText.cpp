/*
 * Scans a string for tags in angle brackets and cuts it into runs of one style each. A candidate
 * counts only when ReadTag can read it and the StyleStack accepts it. At that point the text
 * before it is appended in the old style, and the new style is taken from the stack. A rejected
 * candidate leaves the start of the pending text where it was, so its characters come out as
 * written.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace quenvale {
namespace {

enum class TagKind { Color, Bold, Italic, Underline, Size, Link };

// One tag read from the text.
struct Tag {
  // Has no default value, so ReadTag sets it before handing out a tag.
  TagKind kind;
  bool closing = false;
  std::optional<Color> color;
  float size = 0.0f;
  std::string linkId;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values, which a plain char holds for non-ASCII bytes on
    // many platforms, hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The whole name must match: "bold" or "b " gives nullopt, and so does an empty name.
std::optional<TagKind> KindOf(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    TagKind kind;
  } kKinds[] = {{"color", TagKind::Color}, {"b", TagKind::Bold},    {"i", TagKind::Italic},
                {"u", TagKind::Underline}, {"size", TagKind::Size}, {"link", TagKind::Link}};
  for (const auto& entry : kKinds) {
    if (EqualsIgnoreCase(name, entry.name))
      return entry.kind;
  }
  return std::nullopt;
}

// Removes one pair of matching quotes around a value.
std::string_view Unquote(std::string_view value) {
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// The tag written between '<' and '>' (body excludes the brackets), or nullopt when it is not markup.
std::optional<Tag> ReadTag(std::string_view body) {
  Tag tag;
  if (!body.empty() && body.front() == '/') {
    // All that follows the slash must be a name, so "/color=#FF0000" is not a closing tag.
    auto kind = KindOf(body.substr(1));
    if (!kind)
      return std::nullopt;
    tag.kind = *kind;
    tag.closing = true;
    return tag;
  }
  const std::size_t equals = body.find('=');
  // Without '=' equals is npos, and substr then takes the whole body as the name.
  auto kind = KindOf(body.substr(0, equals));
  if (!kind)
    return std::nullopt;
  tag.kind = *kind;
  const bool hasValue = equals != std::string_view::npos;
  const std::string_view value = hasValue ? Unquote(body.substr(equals + 1)) : std::string_view{};
  switch (tag.kind) {
    case TagKind::Bold:
    case TagKind::Italic:
    case TagKind::Underline:
      // The test is for '=' itself, so "b=" is rejected even though its value is empty.
      return hasValue ? std::nullopt : std::optional<Tag>(tag);
    case TagKind::Color:
      tag.color = Color::TryFromHex(value);
      return tag.color ? std::optional<Tag>(tag) : std::nullopt;
    case TagKind::Size: {
      // from_chars stops at the first character it can't use, so the end is compared as well:
      // "40px" reads 40 but stops at 'p' and is rejected. It also accepts "inf" and "nan", which
      // the isfinite test turns away.
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), tag.size);
      if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
          !std::isfinite(tag.size) || tag.size <= 0.0f)
        return std::nullopt;
      return tag;
    }
    case TagKind::Link:
      if (!hasValue || value.empty())
        return std::nullopt;
      tag.linkId = std::string(value);
      return tag;
  }
  return std::nullopt;
}

// The open tags, innermost last per kind, and the style they give.
class StyleStack {
 public:
  // False when nothing of the tag's kind is open (the closing tag is then plain text).
  bool Apply(const Tag& tag) {
    if (!tag.closing) {
      open_.push_back(tag);
      return true;
    }
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
      if (it->kind == tag.kind) {
        // base() of a reverse iterator points one past its element, so the next one's base is the
        // element itself. Tags opened later stay open: after <b><i>, a </b> leaves italic on.
        open_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }

  // Rebuilds the style from the open tags each time, so closing an inner colour or size brings
  // back the outer one with no need to save it.
  TextRun Style() const {
    TextRun run;
    for (const Tag& tag : open_) {  // outer to inner: inner tags win
      switch (tag.kind) {
        case TagKind::Color:
          run.color = tag.color;
          break;
        case TagKind::Bold:
          run.bold = true;
          break;
        case TagKind::Italic:
          run.italic = true;
          break;
        case TagKind::Underline:
          run.underline = true;
          break;
        case TagKind::Size:
          run.size = tag.size;
          break;
        case TagKind::Link:
          run.linkId = tag.linkId;
          break;
      }
    }
    return run;
  }

 private:
  std::vector<Tag> open_;
};

void Append(std::vector<TextRun>& runs, const TextRun& style, std::string_view text) {
  if (text.empty())
    return;
  // Merging here means tags with nothing between them leave no trace: "a<b></b>b" gives the single
  // run "ab".
  if (!runs.empty() && runs.back().SameStyle(style)) {
    runs.back().text += text;
    return;
  }
  TextRun run = style;
  run.text = std::string(text);
  runs.push_back(std::move(run));
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text) {
  std::vector<TextRun> runs;
  StyleStack stack;
  TextRun style;
  std::size_t plainStart = 0;
  std::size_t pos = 0;
  // text from plainStart up to pos is pending, still to be appended in style. For "x<b>y" the tag
  // at 1 appends "x", plainStart becomes 4, and the final Append adds "y" in bold.
  while ((pos = text.find('<', pos)) != std::string_view::npos) {
    const std::size_t close = text.find('>', pos + 1);
    // With no '>' after this '<', no later '<' can have one either, so the rest is plain text.
    if (close == std::string_view::npos)
      break;
    // A '<' inside the would-be tag starts the next candidate: "a <<b>" shows "a <" then bold.
    const std::size_t nested = text.find('<', pos + 1);
    // With no further '<' nested is npos, the largest value, so the test fails as it should.
    if (nested < close) {
      pos = nested;
      continue;
    }
    auto tag = ReadTag(text.substr(pos + 1, close - pos - 1));
    if (!tag) {
      // Steps over the '<' alone and leaves plainStart, so the rejected tag stays in the pending
      // text.
      pos += 1;
      continue;
    }
    if (!stack.Apply(*tag)) {  // leaves the stack as it was
      pos += 1;
      continue;
    }
    Append(runs, style, text.substr(plainStart, pos - plainStart));
    style = stack.Style();
    plainStart = pos = close + 1;
  }
  // plainStart may equal the text's length after a final tag; substr then gives an empty view,
  // which Append drops.
  Append(runs, style, text.substr(plainStart));
  return runs;
}

std::string PlainText(const std::vector<TextRun>& runs) {
  std::string out;
  for (const TextRun& run : runs)
    out += run.text;
  return out;
}

}  // namespace quenvale
