// The metrics text of a font pack: glyph cells and character widths.
#include "gamedata/memberreader.h"
#include "gamedata/memberreaders.h"
#include "gamedata/mainvars.h"
#include "gamedata/textfields.h"

namespace qv {

void readfontmetrics(int n, const StringList& lines) {
  MemberReader r("fontdata.00" + std::to_string(n), lines);
  Rfont& f = mv.gamefonts[n];
  const char* due = "the font metrics";
  f.bmpcount = r.toint(r.next(due));
  // The glyph bitmap count is kept within 0..30; only an excess is warned about, a negative count
  // becomes 0 quietly.
  if (f.bmpcount > 30) {
    r.warn("more than 30 glyph bitmaps; the rest is dropped");
    f.bmpcount = 30;
  }
  if (f.bmpcount < 0) f.bmpcount = 0;
  f.patwidth = r.toint(r.next(due));
  f.patheight = r.toint(r.next(due));
  f.rowcount = r.toint(r.next(due));
  f.colcount = r.toint(r.next(due));
  // One width line per code 32..255, 224 lines; an empty second field makes the second width equal
  // the first.
  for (int code = 32; code <= 255; ++code) {
    const std::string& line = r.next("the width of character " + std::to_string(code));
    f.charwidths[code] = r.toint(getfield(line, 1));
    std::string w2 = getfield(line, 2);
    f.charwidths2[code] = w2.empty() ? f.charwidths[code] : r.toint(w2);
  }
}

}  // namespace qv
