// Text widths and heights in the game fonts and the system font.
#include "gamedata/textmetrics.h"

#include <algorithm>
#include <climits>

#include "gamedata/glyphmap.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/systemfont.h"

namespace qv {

namespace {

// The sum is kept in long long and clamped, so a very long text returns INT_MAX instead of
// overflowing int.
int clamptoint(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace

// For example 0 and 101 both become 1, while 100 stays the system font.
int fontnumber(int font) { return font >= 1 && font <= systemfontnumber ? font : 1; }

int textwidth(std::string_view text, int font) {
  font = fontnumber(font);
  if (font == systemfontnumber) return roundtoint(systemfont().textwidth(text));
  const Rfont& f = mv.gamefonts[font];
  const GlyphTable& glyphs = glyphtable(f.charsetname);
  long long w = 0;
  // glyphs.next advances i itself, so the loop has no increment. Each drawn glyph adds its width
  // plus spacing, the last one included: widths 5 and 6 with spacing 1 give 13.
  for (std::size_t i = 0; i < text.size();)
    if (int g = glyphs.next(text, i); g >= 32) w += static_cast<long long>(f.charwidths[g]) + f.spacing;
  return clamptoint(w);
}

int patheight(int font) {
  font = fontnumber(font);
  return font == systemfontnumber ? systemfont().cellheight() : mv.gamefonts[font].patheight;
}

std::vector<std::string> speechlines(std::string_view text, int font, int screenwidth) {
  // Integer division: a width of 640 gives a limit of 213.
  const int limit = screenwidth / 3;
  std::vector<std::string> lines(1);
  bool full = false;  // the current line has passed the limit at a space
  for (char c : text) {
    // A new line is opened only when another character follows, so a text that ends on the
    // breaking space gives no trailing empty line.
    if (full) {
      if (lines.size() == maxspeechlines) break;
      lines.emplace_back();
      full = false;
    }
    lines.back() += c;
    // Width is checked only after a space, so a run without spaces never breaks, however wide it
    // gets.
    if (c == ' ' && textwidth(lines.back(), font) > limit) full = true;
  }
  return lines;
}

}  // namespace qv
