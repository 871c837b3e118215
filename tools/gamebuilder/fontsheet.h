// Bitmap fonts rendered from a system font with ImageMagick: glyph sheets for
// byte values 32..255 of a code page, and the widths measured from the ink.
#pragma once

#include <string>
#include <vector>

namespace qv {

inline constexpr int firstglyph = 32;
inline constexpr int glyphcount = 224;  // bytes 32..255

// A font spec file (keys face, size, cellwidth, cellheight, baseline, columns,
// rows, antialias, color, codepage), every key optional.
struct FontSpec {
  std::string face = "DejaVu-Sans";  // an ImageMagick font name or a font file
  int size = 14;                     // in points
  int cellwidth = 0;                 // 0: from the size
  int cellheight = 0;
  int baseline = 0;  // from the top of a cell
  int columns = 16;  // cells per row of a sheet
  int rows = 14;     // rows of cells per sheet
  bool antialias = true;
  std::string color = "#ffffff";
  int codepage = 1252;
};

// The font description in file, or the defaults when file is empty; codepage
// is the default for its "codepage" key.
FontSpec readfontspec(const std::string& file, int codepage);

struct GlyphMetrics {
  bool defined = false;  // the code page has a character for the byte
  char32_t character = 0;
  int advance = 0;  // pixels to the next glyph
  int drawn = 0;    // pixels drawn from the cell, starting at its second column
};

struct RenderedFont {
  FontSpec spec;
  std::vector<std::string> sheets;   // PNG files, glyph cell c in sheet c / (columns x rows)
  std::vector<GlyphMetrics> glyphs;  // byte 32 + i at index i
};

// Renders the sheets as stem1.png, stem2.png, ... in folder.
RenderedFont renderfont(const FontSpec& spec, const std::string& folder, const std::string& stem);

// The font pack files of game font n in folder: the metrics text
// "fontdata.00" + n and the sheets "font" + n + ".pn" + j. Returns their paths.
std::vector<std::string> writefontpackfiles(const RenderedFont& font, int n,
                                            const std::string& folder, bool crlf);

// font.png and font.xml (the system font: one sheet and a glyph description).
void writesystemfont(const RenderedFont& font, const std::string& datafolder);

}  // namespace qv
