// Text-scene choices: row boxes and texts bottom-up, or item cells left to right.
#include "render/choicerows.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "gamedata/imageregistry.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "platform/canvas.h"
#include "platform/quads.h"
#include "render/drawdevice.h"
#include "render/fonttext.h"
#include "render/frameimage.h"
#include "render/imagedraw.h"
#include "render/inventorydraw.h"

namespace qv {

namespace {

// The appearance every box, frame and image of one drawchoices call shares, read once from the
// settings by choicelook.
struct Look {
  int boxblend = beNormal;
  std::uint32_t boxalpha = 0;
  std::uint32_t framecolour = 0;
  std::uint32_t imagecolour = 0;
};

// Box style 1 or 2 fills normally, 3 additively, and any other style gets beUnknown. Style 2 puts
// half the text alpha into the top byte (e.g. 200 gives 0x64000000); the other styles use
// textscenealpha as it is. Each colour below is that alpha value added to a colour setting, so a
// setting must stay within its low 24 bits for the sum to keep the alpha byte apart.
Look choicelook() {
  Look look;
  const int style = mv.choiceboxstyle;
  look.boxblend = style == 1 || style == 2 ? beNormal : style == 3 ? beAdd : beUnknown;
  look.boxalpha = style == 2 ? static_cast<std::uint32_t>(mv.textscenetextalpha / 2) << 24
                             : static_cast<std::uint32_t>(mv.textscenealpha);
  look.framecolour = static_cast<std::uint32_t>(mv.textscenealpha) +
                     static_cast<std::uint32_t>(mv.choiceframecolor);
  look.imagecolour = static_cast<std::uint32_t>(mv.textscenealpha) + 0xFFFFFFu;
  return look;
}

// Choices are rows 1 to 9 of rowtexts: a negative count shows none, and a count above nine is cut
// to nine.
int rowcount() { return std::clamp(mv.textmode.rowcount, 0, 9); }

// The first character of a row is never shown: "xYes" shows "Yes", and a row of one character or
// less gives empty text.
std::string rowtext(int row) {
  const std::string& t = mv.rowtexts[row];
  return t.size() > 1 ? t.substr(1) : std::string();
}

// Hover picks the highlight colour instead of the box colour; the look's alpha is added on top of
// either.
std::uint32_t boxcolour(const Look& look, bool hovered) {
  return look.boxalpha + static_cast<std::uint32_t>(hovered ? mv.choicehicolor : mv.choiceboxcolor);
}

// The scene's background image, registered from the work folder when needed.
const Rimg* backgroundimage() {
  // The cached lookup comes first; only a negative slot from it falls back to findimage. A slot
  // that is still missing reaches the caller as whatever imageslot returns, and the caller checks
  // that for null.
  const std::string& name = mv.textmode.bgimage;
  int slot = findimagecached("tex", name);
  if (slot < 0) slot = findimage("tex", name, true);
  return imageslot(slot);
}

// Stretches the background over the given rectangle in the look's image colour, only when the
// scene asks for a background image.
void drawbackground(const Look& look, double left, double top, double right, double bottom) {
  if (!mv.textmode.use_bgimage) return;
  if (const Rimg* image = backgroundimage())
    drawimage(*image, rectquad(left, top, right, bottom), look.imagecolour, beNormal);
}

// Two outlines one pixel apart: w and h are the outer size, and the inner outline is 2 pixels
// smaller in each.
void doubleframe(const Look& look, double left, double top, double w, double h) {
  Canvas& canvas = drawcanvas();
  canvas.framerect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(w),
                   static_cast<float>(h), colors4(look.framecolour), beNormal);
  canvas.framerect(static_cast<float>(left + 1), static_cast<float>(top + 1),
                   static_cast<float>(w - 2), static_cast<float>(h - 2), colors4(look.framecolour),
                   beNormal);
}

// A width of zero or less falls back to the screen width.
int choicewidth() { return mv.textmode.width > 0 ? mv.textmode.width : mv.screenwidth; }

// Rows stack upward from the bottom edge, and empty rows leave no gap: the highest-numbered row
// with text sits just above the bottom, and the next one with text above it.
void drawtextchoices(const Look& look) {
  Canvas& canvas = drawcanvas();
  const Rtextmode& tm = mv.textmode;
  const double fh = patheight(mv.textfont);
  const double left = tm.x, w = choicewidth();
  // With tm.y set, the block ends below tm.y with room for every row. For example, with y 100, 4
  // rows and font height 20, the bottom is 180 and the background covers 100 to 180 even when only
  // two rows have text; those two rows then lie at 160 and 140.
  const double bottom = tm.y > 0 ? tm.y + rowcount() * fh : mv.screenheight;
  drawbackground(look, left, bottom - rowcount() * fh, left + w, bottom);
  const float l = static_cast<float>(left), fw = static_cast<float>(w);
  int k = 0;
  // Counting down keeps row 1 topmost among the shown rows. Position comes from k, which counts
  // only the rows drawn.
  for (int i = rowcount(); i >= 1; --i) {
    if (mv.rowtexts[i].empty()) continue;
    ++k;
    const double top = bottom - k * fh;
    const float t = static_cast<float>(top);
    const bool hovered = i == tm.mouseover;
    // With a background image, no per-row boxes or frames are drawn. Box styles 4 and above draw
    // no box. Frame style 1 outlines each row, style 2 draws only a line along the row's top, and
    // style 3 draws one double frame after the loop.
    if (!tm.use_bgimage) {
      if (mv.choiceboxstyle < 4)
        canvas.fillrect(l, t, fw, static_cast<float>(fh), boxcolour(look, hovered), look.boxblend);
      if (mv.choiceframestyle == 1)
        canvas.framerect(l, t, fw, static_cast<float>(fh), colors4(look.framecolour), beNormal);
      else if (mv.choiceframestyle == 2)
        canvas.line({l, t}, {l + fw, t}, look.framecolour, look.framecolour, beNormal);
    }
    // A wider integer lets the hover brightening be capped: a sum above 0xFFFFFF becomes 0xFFFFFF
    // instead of spilling past 24 bits.
    long long colour = static_cast<std::uint32_t>(mv.choicetextcolor);
    if (hovered && tm.use_bgimage) colour += 0x202020;
    if (colour > 0xFFFFFF) colour = 0xFFFFFF;
    // Text is inset 5 pixels from the block's left edge and starts at the row's top.
    drawtext(canvas, rowtext(i), static_cast<TColor>(colour), mv.textfont, left + 5, top,
             mv.textscenetextalpha, 0);
  }
  // k is the number of rows drawn, so the double frame encloses exactly those rows; with none
  // drawn its height is 0.
  if (!tm.use_bgimage && mv.choiceframestyle == 3)
    doubleframe(look, left, bottom - k * fh, w, k * fh);
}

// Free item slots have no name: a row without text names none of them.
const RItem* rowitem(const std::string& name) {
  // itemindex gives -1 when no item has that name.
  const int i = itemindex(name);
  return i == -1 ? nullptr : &std::as_const(mv.gameitems)[i];
}

// One bar of square cells, each itemsize wide, with a margin m of 5 pixels at a 320-pixel screen
// width and 10 otherwise; the bar is 2m + s high.
void drawitemchoices(const Look& look) {
  Canvas& canvas = drawcanvas();
  const Rtextmode& tm = mv.textmode;
  const double s = tm.itemsize;
  const double m = mv.screenwidth == 320 ? 5 : 10;
  const double bar = 2 * m + s;
  const double left = tm.x, w = choicewidth();
  const double bottom = tm.y > 0 ? tm.y + bar : mv.screenheight;
  drawbackground(look, left, bottom - bar, left + w, bottom);
  if (!tm.use_bgimage) {
    if (mv.choiceboxstyle < 4)
      canvas.fillrect(static_cast<float>(left), static_cast<float>(bottom - bar),
                      static_cast<float>(w), static_cast<float>(bar), boxcolour(look, false),
                      beNormal);
    if (mv.choiceframestyle < 4) doubleframe(look, left, bottom - bar, w, bar);
  }
  const float fs = static_cast<float>(s);
  int k = 0;
  for (int i = 1; i <= rowcount(); ++i) {
    if (mv.rowtexts[i].empty()) continue;
    ++k;
    // For example, with s 32, m 10 and left 0, the cells start at x 10, 52 and 94, each m above
    // the bar's bottom.
    const double cx = left + m + (k - 1) * (s + m), cy = bottom - s - m;
    const float x = static_cast<float>(cx), y = static_cast<float>(cy);
    if (mv.choiceboxstyle < 4)
      canvas.fillrect(x, y, fs, fs, boxcolour(look, k == tm.mouseover), beNormal);
    if (!tm.use_bgimage && mv.choiceframestyle < 3)
      canvas.framerect(x, y, fs, fs, colors4(look.framecolour), beNormal);
    // The row's text, less its first character, names the item; the cell stays empty of a picture
    // when no item has that name or the item has no image.
    if (const RItem* item = rowitem(rowtext(i)))
      if (const Rimg* image = itemimage(*item))
        drawimage(*image, boundsquad(cx, cy, s, s), look.imagecolour, beNormal);
  }
}

}  // namespace

// The look is read once here and passed down, so every part of one frame uses the same settings.
void drawchoices() {
  const Look look = choicelook();
  if (mv.textsceneitems)
    drawitemchoices(look);
  else
    drawtextchoices(look);
}

}  // namespace qv
