/*
 * Turns a label's string and settings into styled runs, a layout, colours and link hits. layout()
 * asks runs() first, and each rebuilds its cache only when its inputs differ from those it was
 * made with. The settings are public fields without setters, so changes are found by comparison
 * when a result is read. The references returned show new contents after a rebuild.
 */
#include "platform/ui/Text.h"

#include "platform/render/Canvas.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"

namespace quenvale {
namespace {

HorizontalAlign HorizontalOf(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      return HorizontalAlign::Center;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return HorizontalAlign::Right;
    default:
      return HorizontalAlign::Left;
  }
}

VerticalAlign VerticalOf(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
      return VerticalAlign::Middle;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      return VerticalAlign::Bottom;
    default:
      return VerticalAlign::Top;
  }
}

}  // namespace

void Text::SetText(std::string text) {
  if (text == text_)
    return;
  text_ = std::move(text);
  parsed_ = false;
  laidOut_ = false;
  // Comes after the flags are cleared, since it measures the new text through the caches.
  ApplyFitWidth();
}

const std::vector<TextRun>& Text::runs() const {
  if (!parsed_ || parsedAsRich_ != richText) {
    if (richText) {
      runs_ = ParseRichText(text_);
    } else {
      runs_.clear();
      // An empty text gives no runs, just as ParseRichText does.
      if (!text_.empty()) {
        runs_.emplace_back();
        runs_.back().text = text_;
      }
    }
    parsed_ = true;
    parsedAsRich_ = richText;
    // Layout pieces refer to runs by index, so a new parse makes the old layout useless.
    laidOut_ = false;
  }
  return runs_;
}

const TextLayout& Text::layout() const {
  // Must precede the laidOut_ test, because a new parse clears that flag.
  const std::vector<TextRun>& current = runs();
  const TextLayoutSettings settings = CurrentSettings(wrap);
  const ITextMeasurer& measurer = Measurer();
  if (!laidOut_ || settings != layoutSettings_ || &measurer != layoutMeasurer_) {
    layout_ = LayOutText(current, settings, measurer);
    layoutSettings_ = settings;
    layoutMeasurer_ = &measurer;
    laidOut_ = true;
  }
  return layout_;
}

Color Text::RunColor(const TextRun& run) const {
  if (!run.color)
    return color;
  // A tag alpha of 0.5 in a label with alpha 0.5 draws at 0.25.
  return run.color->WithAlpha(run.color->a * color.a);
}

CanvasRect Text::ToCanvas(const CanvasRect& local) const {
  const CanvasRect box = gameObject().CanvasBox();
  const glm::vec2 scale = CanvasScaleOf(gameObject());
  CanvasRect out{box.min + local.min * scale, box.min + local.max * scale};
  // A mirrored box (negative scale) keeps min below max.
  return CanvasRect{glm::min(out.min, out.max), glm::max(out.min, out.max)};
}

std::optional<std::string> Text::FindLinkAt(glm::vec2 canvasPoint) const {
  for (const LinkBox& link : layout().links) {
    if (ToCanvas(link.rect).Contains(canvasPoint))
      return link.linkId;
  }
  return std::nullopt;
}

float Text::preferredWidth() const {
  if (!wrap)
    return layout().size.x;
  // Lays out afresh on every call and leaves the cached, wrapped layout untouched.
  return LayOutText(runs(), CurrentSettings(false), Measurer()).size.x;
}

void Text::Start() {
  // Fits a text given to the constructor, which does not fit it itself.
  ApplyFitWidth();
}

TextLayoutSettings Text::CurrentSettings(bool wrapLines) const {
  TextLayoutSettings settings;
  // The unscaled size, so changing only the box's scale keeps the cached layout. Colours are not
  // copied here either, so a fade causes no new layout.
  settings.boxSize = gameObject().rect.size;
  settings.fontSize = fontSize;
  settings.bold = bold;
  settings.horizontal = HorizontalOf(alignment);
  settings.vertical = VerticalOf(alignment);
  settings.lineSpacing = lineSpacing;
  settings.wrap = wrapLines;
  return settings;
}

const ITextMeasurer& Text::Measurer() const {
  const Scene* scene = gameObject().scene();
  return TextMeasurerFor(scene ? &scene->engine() : nullptr);
}

void Text::ApplyFitWidth() {
  if (!fitWidth)
    return;
  RectTransform& rect = gameObject().rect;
  rect.size.x = preferredWidth();
  if (fitMaxWidth > 0.0f) {
    // A width of 500 with a limit of 400 gives scale 0.8; a later text that fits goes back to 1.
    const float shrink = rect.size.x > fitMaxWidth ? fitMaxWidth / rect.size.x : 1.0f;
    rect.scale = {shrink, shrink};
  }
}

}  // namespace quenvale
