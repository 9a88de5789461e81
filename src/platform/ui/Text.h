#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Color.h"
#include "platform/runtime/Component.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"

namespace quenvale {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A text label laid out in its object's box. The parse of the text and its layout are cached: they are
// redone only when the text, a setting below or the box size has changed since they were last asked for,
// so writing the same text every frame costs a comparison.
//
// The layout is made at the box's own size (rect.size) and scaled with the box, so a label in a popup that
// scales in keeps its line breaks.
class Text : public ComponentBase<Text> {
 public:
  Text() = default;
  explicit Text(std::string text) : text_(std::move(text)) {}

  // --- settings -----------------------------------------------------------------------------------
  // Colour of text outside colour tags. Its alpha also multiplies tagged colours, so fading the label
  // fades all of it.
  Color color = Color::white;
  float fontSize = 40.0f;  // canvas units
  bool bold = false;
  bool italic = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;  // false: tags are shown as written
  bool wrap = true;
  float lineSpacing = 1.0f;
  // Takes touches (the UI event system hits it, e.g. for links). Off by default, unlike images: labels
  // lying over buttons must not swallow their taps.
  bool raycastTarget = false;
  // Keeps the box exactly as wide as the text on one line, whenever the text is set.
  bool fitWidth = false;
  // With fitWidth: a text wider than this (canvas units of the box, 0 = no limit) is shrunk by the box's
  // scale until it fits; a text that fits is shown at scale 1.
  float fitMaxWidth = 0.0f;
  // A copy of the text drawn behind it, moved by shadowOffset (canvas units of the box, y up), in
  // shadowColor times the text's alpha, so a fading label fades its shadow with it. Off while transparent.
  Color shadowColor = Color::clear;
  glm::vec2 shadowOffset{0.0f, 0.0f};

  // --- text ---------------------------------------------------------------------------------------
  const std::string& text() const { return text_; }
  // Setting the text it already has does nothing.
  void SetText(std::string text);

  // --- reading the result -------------------------------------------------------------------------
  // The styled runs (the whole text as one run when richText is off).
  const std::vector<TextRun>& runs() const;
  // Glyph runs and link boxes relative to the box's bottom-left corner, in the box's own units.
  const TextLayout& layout() const;
  // The colour a run is drawn in (its tag colour or the label's, times the label's alpha).
  Color RunColor(const TextRun& run) const;
  // A rectangle of layout() in canvas units, where the box is now.
  CanvasRect ToCanvas(const CanvasRect& local) const;
  // The id of the link under a canvas point, if any.
  std::optional<std::string> FindLinkAt(glm::vec2 canvasPoint) const;

  // Height the text needs at the box's width (for sizing scroll contents), in the box's own units.
  float preferredHeight() const { return layout().size.y; }
  // Width the text needs on one line (explicit newlines still break), in the box's own units.
  float preferredWidth() const;

  void Start() override;

 private:
  TextLayoutSettings CurrentSettings(bool wrapLines) const;
  const ITextMeasurer& Measurer() const;
  void ApplyFitWidth();

  std::string text_;

  // Caches, rebuilt on demand.
  mutable bool parsed_ = false;
  mutable bool parsedAsRich_ = false;
  mutable std::vector<TextRun> runs_;
  mutable bool laidOut_ = false;
  mutable TextLayoutSettings layoutSettings_;
  mutable const ITextMeasurer* layoutMeasurer_ = nullptr;
  mutable TextLayout layout_;
};

}  // namespace quenvale
