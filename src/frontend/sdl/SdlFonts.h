#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/sdl/SdlHandles.h"
#include "platform/ui/TextLayout.h"

namespace quenvale {

// The game's two fonts (regular and bold), opened at every pixel size drawing asks for, and the text
// measurer the layouts use, so that what is laid out is what gets drawn.
//
// Widths are measured at one reference size and scaled to the size asked for; glyphs are hinted lightly,
// which keeps widths nearly proportional to the size, so a text drawn at any screen scale fits the width it
// was laid out in to within a pixel.
class SdlFonts final : public ITextMeasurer {
 public:
  static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
  static constexpr int kMeasureSize = 64;
  static constexpr std::size_t kMaxSizes = 64;  // fonts kept open at once

  // Throws SdlError when a font file cannot be read or opened.
  explicit SdlFonts(const std::filesystem::path& regular = kRegularFont,
                    const std::filesystem::path& bold = kBoldFont);
  ~SdlFonts() override;
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  float Width(std::string_view utf8, float size, bool bold) const override;
  float LineHeight(float size, bool bold) const override;

  // The font at a pixel size and style; owned here.
  TTF_Font* Font(int pixelSize, bool bold, bool italic) const;

 private:
  struct Face {
    std::vector<char> file;  // the font file, shared by every size opened from it
    FontPtr measure;         // at kMeasureSize
  };
  FontPtr Open(const Face& face, int pixelSize) const;

  bool startedTtf_ = false;
  Face faces_[2];  // regular, bold
  mutable std::map<std::pair<int, bool>, FontPtr> sized_;
};

}  // namespace quenvale
