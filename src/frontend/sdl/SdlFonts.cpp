/*
 * Loads both font files into memory, measures text with one fixed-size font per face, and opens
 * drawing fonts on demand into a cache keyed by pixel size and boldness. Measuring never touches
 * that cache. Open fonts keep reading from their face's bytes, so those must stay unchanged while
 * the fonts live.
 */
#include "frontend/sdl/SdlFonts.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace quenvale {

SdlFonts::SdlFonts(const std::filesystem::path& regular, const std::filesystem::path& bold) {
  if (TTF_Init() != 0)
    throw SdlError("cannot start the font library");
  startedTtf_ = true;
  const std::filesystem::path paths[2] = {regular, bold};
  for (int i = 0; i < 2; ++i) {
    std::ifstream in(paths[i], std::ios::binary);
    faces_[i].file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (faces_[i].file.empty())
      throw SdlError("cannot read the font " + paths[i].string());
    faces_[i].measure = Open(faces_[i], kMeasureSize);
  }
}

SdlFonts::~SdlFonts() {
  // Fonts must close before TTF_Quit, but the members are destroyed only after this body.
  sized_.clear();
  for (Face& face : faces_)
    face.measure.reset();
  if (startedTtf_)
    TTF_Quit();
}

FontPtr SdlFonts::Open(const Face& face, int pixelSize) const {
  SDL_RWops* rw = SDL_RWFromConstMem(face.file.data(), static_cast<int>(face.file.size()));
  // The 1 makes SDL_ttf close rw, with the font or when opening fails.
  FontPtr font(TTF_OpenFontRW(rw, 1, pixelSize));
  if (!font)
    throw SdlError("cannot open a font at size " + std::to_string(pixelSize));
  TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
  TTF_SetFontKerning(font.get(), 1);
  return font;
}

float SdlFonts::Width(std::string_view utf8, float size, bool bold) const {
  if (utf8.empty())
    return 0.0f;
  int width = 0;
  int height = 0;
  TTF_SizeUTF8(faces_[bold ? 1 : 0].measure.get(), std::string(utf8).c_str(), &width, &height);
  // For example, 320 pixels measured at 64 become 100 at size 20.
  return static_cast<float>(width) * size / kMeasureSize;
}

float SdlFonts::LineHeight(float size, bool bold) const {
  return static_cast<float>(TTF_FontHeight(faces_[bold ? 1 : 0].measure.get())) * size / kMeasureSize;
}

// The pointer holds only until a later call empties the full cache.
TTF_Font* SdlFonts::Font(int pixelSize, bool bold, bool italic) const {
  pixelSize = std::max(pixelSize, 1);
  auto it = sized_.find({pixelSize, bold});
  if (it == sized_.end()) {
    // Resizing the window asks for ever new sizes; the sizes in use are opened again soon enough.
    if (sized_.size() >= kMaxSizes)
      sized_.clear();
    it = sized_.emplace(std::make_pair(pixelSize, bold), Open(faces_[bold ? 1 : 0], pixelSize)).first;
  }
  TTF_Font* font = it->second.get();
  const int style = italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL;
  // Upright and italic share one cached font. Setting a style discards its rendered glyphs, even
  // when nothing changes.
  if (TTF_GetFontStyle(font) != style)
    TTF_SetFontStyle(font, style);
  return font;
}

}  // namespace quenvale
