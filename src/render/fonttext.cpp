// Text in the bitmap fonts of the game and in the system font.
#include "render/fonttext.h"

#include <optional>

#include "gamedata/clock.h"
#include "gamedata/glyphmap.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/systemfont.h"
#include "platform/quads.h"

namespace qv {

namespace {

// Texts are drawn in game pixels, and only the screen's part of a target is
// ever shown: a glyph wholly beyond it is not drawn, so that a text running far
// off the screen costs what shows of it.
TRect screenarea() { return {0, 0, mv.screenwidth, mv.screenheight}; }

// True when no glyph moves the pen back, so that nothing after a glyph that
// starts past the right edge can show.
bool penonlyforward(const Rfont& f) {
  for (long g = decltype(f.charwidths)::lo; g <= decltype(f.charwidths)::hi; ++g)
    if (f.charwidths[g] + f.spacing < 0) return false;
  return true;
}

}  // namespace

void drawtext(Canvas& canvas, std::string_view text, TColor colour, int font, double x, double y,
              int alpha, int align) {
  font = fontnumber(font);
  const std::uint32_t argb =
      (swaprgb(colour) & 0x00FFFFFFu) | static_cast<std::uint32_t>(alpha & 0xFF) << 24;
  const TRect screen = screenarea();
  if (font == systemfontnumber) {
    systemfont().textout(canvas, text, x, y, 1.0, argb, argb, 1.0, &screen);
    return;
  }
  const Rfont& f = mv.gamefonts[font];
  if (f.patwidth < 1 || f.patheight < 1 || f.rowcount < 1 || f.colcount < 1) return;
  if (boxoutside(screen, 0, y, screen.right, f.patheight)) return;  // above or below the screen
  if (align == 2) x -= textwidth(text, font);
  else if (align == 1) x -= textwidth(text, font) / 2;
  const long long percell = static_cast<long long>(f.rowcount) * f.colcount;
  const GlyphTable& glyphs = glyphtable(f.charsetname);
  const Colors4 colors = colors4(argb);
  std::optional<bool> forward;  // worked out only once the pen passes the right edge
  for (std::size_t i = 0; i < text.size();) {
    if (x >= screen.right) {
      if (!forward) forward = penonlyforward(f);
      if (*forward) break;
    }
    const int g = glyphs.next(text, i);
    if (g < 32) continue;
    const long long cell = g - 32;
    const long long bitmap = cell / percell + 1;
    const int drawn = f.charwidths2[g];
    if (bitmap <= f.bmpcount && bitmap <= decltype(f.images)::hi &&
        f.images[static_cast<long>(bitmap)] >= 0 && drawn > 0 &&
        !boxoutside(screen, x, y, drawn, f.patheight)) {
      const long long onsheet = cell % percell;
      const double left = static_cast<double>(onsheet % f.rowcount) * f.patwidth + 1;
      const double top = static_cast<double>(onsheet / f.rowcount) * f.patheight;
      canvas.useimage(f.images[static_cast<long>(bitmap)],
                      boundsquad(left, top, drawn, f.patheight));
      canvas.texmap(boundsquad(x, y, drawn, f.patheight), colors, beNormal);
    }
    x += static_cast<double>(f.charwidths[g]) + f.spacing;
  }
}

void drawspeech(Canvas& canvas, std::string_view text, int x, int y, TColor colour, int font,
                int fade) {
  font = fontnumber(font);
  // Positions come from scripts: wide enough that no sum of them overflows.
  long long px = x, bottom = y;
  if (mv.effects.flip_on) bottom = mv.screenheight - bottom;
  if (mv.effects.mirror_on) px = mv.screenwidth - px;
  const int fading = mv.gamefonts[font].fading;
  // The fade is taken as its low byte, as the stored alpha always was.
  const int alpha =
      fading < 1
          ? 255
          : static_cast<int>(static_cast<long long>(roundhalfeven(255.0 / fading * fade)) & 0xFF);
  const std::vector<std::string> lines = speechlines(text, font, mv.screenwidth);
  const int j = static_cast<int>(lines.size());
  const long long lh = roundtoint(patheight(font) * 0.8);
  if (bottom - j * lh < 0) bottom = j * lh;
  if (bottom > mv.screenheight) bottom = mv.screenheight;
  for (int k = 1; k <= j; ++k) {
    const std::string& line = lines[static_cast<std::size_t>(k - 1)];
    const int half = textwidth(line, font) / 2;
    long long cx = px;
    if (px - half < 0) cx = half;
    if (cx + half > mv.screenwidth) cx = mv.screenwidth - half;
    drawtext(canvas, line, colour, font, static_cast<double>(cx - half),
             static_cast<double>(bottom - lh * (j - k + 1)), alpha, 0);
  }
}

}  // namespace qv
