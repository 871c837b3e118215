// Rendering bitmap fonts with ImageMagick's convert and writing them in the
// game's two font formats.
#include "fontsheet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "gamedata/codepage.h"
#include "membertext.h"
#include "runtool.h"
#include "settingsfile.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

// A font name ImageMagick looks up, or a font file; never an option, a coder
// prefix ("ttf:") or an indirect "@file".
bool safeface(const std::string& face) {
  if (face.empty() || face.front() == '-' || face.front() == '@') return false;
  // An absolute path is accepted only when it names an existing regular file; any other face must
  // be letters, digits, '-', '_', space and '.', which also excludes a ':' coder prefix.
  if (face.front() == '/') return fs::is_regular_file(face);
  for (char c : face)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != ' ' &&
        c != '.')
      return false;
  return true;
}

bool safecolor(const std::string& color) {
  // Any 7- or 9-character value must be '#' followed by hex digits; other lengths pass only as 1
  // to 20 lowercase letters.
  if (color.size() == 7 || color.size() == 9) {
    if (color.front() != '#') return false;
    for (std::size_t i = 1; i < color.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(color[i]))) return false;
    return true;
  }
  if (color.empty() || color.size() > 20) return false;
  for (char c : color)
    if (c < 'a' || c > 'z') return false;
  return true;
}

// The text argument of -annotate for one character: ImageMagick expands "%"
// escapes, takes "\" as an escape and a leading "@" as a file to read.
std::string annotatetext(char32_t c) {
  // Each special character gets its own escape; every other character goes through as its UTF-8
  // bytes.
  if (c == '%') return "%%";
  if (c == '\\') return "\\\\";
  if (c == '@') return "\\@";
  std::string text;
  appendutf8(text, c);
  return text;
}

// Ink boxes "WxH+X+Y|..." of the cells of a sheet, in cell order.
std::vector<std::pair<int, int>> inkcolumns(const std::string& sheet, const FontSpec& spec) {
  // The alpha mask is cut into cells in row order, +repage makes each box relative to its own
  // cell, and %@ prints each cell's trim bounding box followed by '|'.
  std::string out = runtool({"convert", sheet, "-alpha", "extract", "-crop",
                             std::to_string(spec.cellwidth) + "x" + std::to_string(spec.cellheight),
                             "+repage", "-format", "%@|", "info:"},
                            true);
  std::vector<std::pair<int, int>> boxes;  // (first ink column, ink width)
  std::size_t pos = 0;
  while (pos < out.size()) {
    std::size_t bar = out.find('|', pos);
    if (bar == std::string::npos) break;
    std::string box = out.substr(pos, bar - pos);
    pos = bar + 1;
    int w = 0, h = 0, x = 0, y = 0;
    if (std::sscanf(box.c_str(), "%dx%d+%d+%d", &w, &h, &x, &y) != 4)
      throw std::runtime_error("convert gave an unreadable ink box \"" + box + "\"");
    // A cell with no ink becomes (0, 0), which renderfont turns into the space width.
    boxes.emplace_back(w > 0 ? x : 0, w > 0 ? w : 0);
  }
  return boxes;
}

}  // namespace

FontSpec readfontspec(const std::string& file, int codepage) {
  FontSpec spec;
  spec.codepage = codepage;
  // With no file every field keeps its default, and the three cell sizes stay 0 until the
  // derivation below.
  if (!file.empty()) {
    SettingsFile cfg(file, {"face", "size", "cellwidth", "cellheight", "baseline", "columns",
                            "rows", "antialias", "color", "codepage"});
    spec.face = cfg.text("face", spec.face);
    spec.size = cfg.number("size", spec.size, 4, 200);
    spec.cellwidth = cfg.number("cellwidth", 0, 2, 400);
    spec.cellheight = cfg.number("cellheight", 0, 2, 400);
    spec.baseline = cfg.number("baseline", 0, 1, 400);
    spec.columns = cfg.number("columns", spec.columns, 1, glyphcount);
    spec.rows = cfg.number("rows", spec.rows, 1, glyphcount);
    spec.antialias = cfg.flag("antialias", spec.antialias);
    spec.color = cfg.text("color", spec.color);
    spec.codepage = cfg.number("codepage", spec.codepage, 0, 65535);
  }
  std::string where = file.empty() ? "default font" : file;
  if (!safeface(spec.face))
    throw std::runtime_error(where + ": face \"" + spec.face +
                             "\" is not a font name or font file");
  if (!safecolor(spec.color))
    throw std::runtime_error(where + ": color must be #rrggbb, #rrggbbaa or a colour name");
  if (!knowncodepage(spec.codepage))
    throw std::runtime_error(where + ": unknown code page " + std::to_string(spec.codepage));
  // For the default size 14: cellwidth 18, cellheight lround(18.2) = 18, baseline lround(13.3) =
  // 13.
  if (spec.cellwidth == 0) spec.cellwidth = spec.size + 4;
  if (spec.cellheight == 0) spec.cellheight = static_cast<int>(std::lround(spec.size * 1.3));
  if (spec.baseline == 0) spec.baseline = static_cast<int>(std::lround(spec.size * 0.95));
  int percell = spec.columns * spec.rows;
  // This is a ceiling division: the default 16 x 14 = 224 cells gives one sheet, while 1 x 7 cells
  // would need 32 sheets and is refused.
  if ((glyphcount + percell - 1) / percell > 30)
    throw std::runtime_error(where + ": more than 30 sheets; raise columns or rows");
  if (spec.columns * spec.cellwidth > 16000 || spec.rows * spec.cellheight > 16000)
    throw std::runtime_error(where + ": a sheet would be too large");
  return spec;
}

RenderedFont renderfont(const FontSpec& spec, const std::string& folder, const std::string& stem) {
  RenderedFont font;
  font.spec = spec;
  font.glyphs.resize(glyphcount);
  for (int i = 0; i < glyphcount; ++i) {
    // Each byte 32..255 is mapped through the code page, so index i always stands for byte 32 + i.
    char32_t c = codepage(spec.codepage).tochar(static_cast<unsigned char>(firstglyph + i));
    // Control characters (DEL, the C1 range) have no glyph to draw.
    if (c == 0x7F || (c >= 0x80 && c <= 0x9F)) c = nochar;
    font.glyphs[static_cast<std::size_t>(i)].defined = c != nochar;
    font.glyphs[static_cast<std::size_t>(i)].character = c != nochar ? c : 0;
  }
  const int percell = spec.columns * spec.rows;
  const int sheets = (glyphcount + percell - 1) / percell;
  // For size 14 a space is lround(4.2) = 4 pixels, and never less than 2.
  const int spacewidth = std::max(2, static_cast<int>(std::lround(spec.size * 0.3)));
  for (int j = 0; j < sheets; ++j) {
    // Draws the glyphs of the cells that drawn() accepts into file.
    auto drawsheet = [&](const std::string& file, auto drawn) {
      std::vector<std::string> argv = {"convert",
                                       "-size",
                                       std::to_string(spec.columns * spec.cellwidth) + "x" +
                                           std::to_string(spec.rows * spec.cellheight),
                                       "xc:none",
                                       "-font",
                                       spec.face,
                                       "-pointsize",
                                       std::to_string(spec.size),
                                       "-fill",
                                       spec.color,
                                       spec.antialias ? "-antialias" : "+antialias"};
      // The second condition stops the last sheet at byte 255 when it has spare cells.
      for (int cell = 0; cell < percell && j * percell + cell < glyphcount; ++cell) {
        const GlyphMetrics& g = font.glyphs[static_cast<std::size_t>(j * percell + cell)];
        // Spaces and no-break spaces are never drawn, so they measure empty and get the space
        // width.
        if (!g.defined || g.character == ' ' || g.character == 0xA0 || !drawn(cell)) continue;
        // The +1 leaves each cell's first column blank, and y is the baseline because -annotate
        // places the text's baseline at that point.
        int x = (cell % spec.columns) * spec.cellwidth + 1;
        int y = (cell / spec.columns) * spec.cellheight + spec.baseline;
        argv.insert(argv.end(), {"-annotate", "+" + std::to_string(x) + "+" + std::to_string(y),
                                 annotatetext(g.character)});
      }
      // PNG32 forces 8-bit RGBA output, so the alpha channel that inkcolumns extracts is always
      // present.
      argv.push_back("PNG32:" + file);
      runtool(argv);
    };
    std::string sheet = folder + "/" + stem + std::to_string(j + 1) + ".png";
    drawsheet(sheet, [](int) { return true; });
    font.sheets.push_back(sheet);
    // A glyph's ink may reach into its neighbours' cells (the next letter's
    // left overhang into the last column of an "i"), so each glyph is measured
    // on a sheet where the cells beside, above and below it are empty.
    const auto parity = [&](int cell) { return (cell % spec.columns + cell / spec.columns) % 2; };
    std::vector<std::pair<int, int>> measured[2];
    for (int p = 0; p < 2; ++p) {
      const std::string part = folder + "/measure" + std::to_string(p) + ".png";
      drawsheet(part, [&](int cell) { return parity(cell) == p; });
      measured[p] = inkcolumns(part, spec);
      // The measuring sheets are temporary; only the full sheet is kept.
      std::filesystem::remove(part);
    }
    for (int cell = 0; cell < percell && j * percell + cell < glyphcount; ++cell) {
      GlyphMetrics& g = font.glyphs[static_cast<std::size_t>(j * percell + cell)];
      const auto& boxes = measured[parity(cell)];
      // If convert reported fewer boxes than cells, the missing cells count as empty.
      auto [x, w] = cell < static_cast<int>(boxes.size()) ? boxes[static_cast<std::size_t>(cell)]
                                                          : std::pair<int, int>{0, 0};
      if (w == 0) {
        g.advance = g.drawn = spacewidth;
      } else {
        // The first column of a cell is never drawn, so the drawn width runs
        // from the second column to the right edge of the ink.
        g.drawn = std::clamp(x + w - 1, 1, spec.cellwidth - 1);
        g.advance = g.drawn + 1;
      }
    }
  }
  return font;
}

std::vector<std::string> writefontpackfiles(const RenderedFont& font, int n,
                                            const std::string& folder, bool crlf) {
  const FontSpec& s = font.spec;
  // Header lines: sheet count, cell width and height, columns and rows, followed by one
  // "advance;drawn" line for each of the 224 bytes in order.
  std::vector<std::string> lines = {std::to_string(font.sheets.size()), std::to_string(s.cellwidth),
                                    std::to_string(s.cellheight), std::to_string(s.columns),
                                    std::to_string(s.rows)};
  for (const auto& g : font.glyphs)
    lines.push_back(std::to_string(g.advance) + ";" + std::to_string(g.drawn));
  std::vector<std::string> files;
  // For n = 1 this is fontdata.001, and the sheets below are font1.pn1, font1.pn2 and so on.
  files.push_back(folder + "/fontdata.00" + std::to_string(n));
  writetextfile(files.back(), lines, crlf);
  for (std::size_t j = 0; j < font.sheets.size(); ++j) {
    files.push_back(folder + "/font" + std::to_string(n) + ".pn" + std::to_string(j + 1));
    fs::copy_file(font.sheets[j], files.back(), fs::copy_options::overwrite_existing);
  }
  return files;
}

void writesystemfont(const RenderedFont& font, const std::string& datafolder) {
  const FontSpec& s = font.spec;
  // One sheet holds every byte only when columns x rows is at least 224, as with the default 16 x
  // 14.
  if (font.sheets.size() != 1)
    throw std::runtime_error("the system font must fit one sheet: columns x rows >= 224");
  fs::copy_file(font.sheets[0], datafolder + "/font.png", fs::copy_options::overwrite_existing);
  std::vector<std::string> lines = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
      "<!-- The system font: where each glyph lies in font.png, and how far it advances. -->",
      "<font image=\"font.png\" cellwidth=\"" + std::to_string(s.cellwidth) + "\" cellheight=\"" +
          std::to_string(s.cellheight) + "\">"};
  // Bytes the code page lacks are left out; x repeats the +1 drawing offset, and width is the
  // measured drawn width, not the cell width.
  for (int i = 0; i < glyphcount; ++i) {
    const GlyphMetrics& g = font.glyphs[static_cast<std::size_t>(i)];
    if (!g.defined) continue;
    int x = (i % s.columns) * s.cellwidth + 1;
    int y = (i / s.columns) * s.cellheight;
    lines.push_back("  <glyph code=\"" + std::to_string(static_cast<unsigned long>(g.character)) +
                    "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                    std::to_string(g.drawn) + "\" height=\"" + std::to_string(s.cellheight) +
                    "\" advance=\"" + std::to_string(g.advance) + "\"/>");
  }
  lines.push_back("</font>");
  // font.xml always gets LF line endings, whatever the lineendings setting.
  writetextfile(datafolder + "/font.xml", lines, false);
}

}  // namespace qv
