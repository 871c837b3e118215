// The built-in menu and its confirmation box, over a grey veil.
#include "render/menubox.h"

#include <cstdint>
#include <string>

#include "gamedata/mainvars.h"
#include "gameloop/menu.h"
#include "platform/canvas.h"
#include "render/drawdevice.h"
#include "render/fonttext.h"

namespace qv {

namespace {

using u32 = std::uint32_t;

// This value is added to 24-bit colours below to form each fill's colour.
u32 boxalpha() { return static_cast<u32>(mv.menuboxalpha); }
u32 framecolour() {
  return static_cast<u32>(mv.menuframealpha) + static_cast<u32>(mv.menuframecolor);
}
TColor textcolour(bool dimmed) {
  const u32 c = static_cast<u32>(mv.menutextcolor);
  // Dimming shifts the whole colour right by one bit. 0x00FFFFFF becomes 0x007FFFFF, so blue
  // halves and each lower channel takes in a bit from the channel above. The current slot and the
  // chosen button are drawn this way.
  return dimmed ? c >> 1 : c;
}

// These helpers narrow doubles to float for the canvas. Every fill, frame and line uses the normal
// blend.
void fill(double left, double top, double w, double h, u32 colour) {
  drawcanvas().fillrect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(w),
                        static_cast<float>(h), colour, beNormal);
}
void frame(double left, double top, double w, double h, u32 colour) {
  drawcanvas().framerect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(w),
                         static_cast<float>(h), colors4(colour), beNormal);
}
void line(double x1, double y1, double x2, double y2, u32 colour) {
  drawcanvas().line({static_cast<float>(x1), static_cast<float>(y1)},
                    {static_cast<float>(x2), static_cast<float>(y2)}, colour, colour, beNormal);
}
void text(const std::string& t, double x, double y, bool dimmed) {
  // Menu text always uses font 1, left-aligned, at the menu's text alpha.
  drawtext(drawcanvas(), t, textcolour(dimmed), 1, x, y, mv.menutextalpha, 0);
}

// Greyer the more the menu has faded in.
void veil() {
  // At text alpha 0 the grey is 255; at 255 it is 255 - 127 = 128.
  const u32 g = 255u - mv.menutextalpha / 2u;
  fill(0, 0, mv.screenwidth, mv.screenheight, boxalpha() + (g << 16 | g << 8 | g));
}

// A text centred on the middle of the menu box.
void centred(const std::string& t, double y, bool dimmed) {
  const int left = mv.menuleft, right = mv.menuright;
  // The centre is found with integer division, so odd widths lean one pixel left.
  text(t, left + (right - left) / 2 - textwidth(t, 1) / 2, y, dimmed);
}

const char* speedword() {
  switch (mv.textspeedlevel) {
    case 2:
      return "Fast";
    case 3:
      return "Normal";
    case 4:
      return "Slow";
    // Any level other than 2..4 leaves the line reading "Textspeed : " with no word.
    default:
      return "";
  }
}

}  // namespace

void drawconfirmbox() {
  const int sw = mv.screenwidth, sh = mv.screenheight, fh = patheight(1);
  veil();
  const int tw = textwidth("Really?", 1);
  // The box is the text width plus 10 pixels on each side, and two font lines plus 6 pixels tall,
  // centred on the screen. With sw 640 and tw 50, left is 320 - 25 - 10 = 285 and the width is 70.
  const double left = sw / 2 - tw / 2 - 10, top = sh / 2 - fh - 3;
  const double w = tw + 20, h = 2 * fh + 6;
  fill(left, top, w, h, boxalpha() + static_cast<u32>(mv.menuboxcolor));
  frame(left, top, w, h, framecolour());
  text("Really?", sw / 2 - tw / 2, sh / 2 - fh, false);
  text("(y/n)", sw / 2 - textwidth("(y/n)", 1) / 2, sh / 2 - 3, false);
}

void drawbuiltinmenu() {
  const double L = mv.menuleft, T = mv.menutop, R = mv.menuright, B = mv.menubottom;
  const int c1 = mv.menucol1, c2 = mv.menucol2, m = mv.menumargin;
  const double fh = patheight(1);
  const u32 fc = framecolour();
  const u32 framebase = static_cast<u32>(mv.menuframecolor);
  // The outer frame is 0x101010 darker than the frame colour. It becomes 0 when the whole value is
  // below 0x101010.
  const u32 outer = framebase < 0x101010u ? 0 : framebase - 0x101010u;

  // The veil goes down first and the box over it, then the frames, then the contents, so each
  // later layer covers the earlier ones.
  veil();
  fill(L - 2, T, R - L + 4, B - T, boxalpha() + static_cast<u32>(mv.menuboxcolor));
  frame(L - 3, T, R - L + 6, B - T, static_cast<u32>(mv.menuframealpha) + outer);
  frame(L, T + 3, R - L, B - T - 6, fc);
  // The slot list's frame covers ten rows of fh + 1 pixels each, which gives the height 10 × fh +
  // 10.
  frame(L, T + 3, c2 + m, 10 * fh + 10, fc);

  for (int i = 1; i <= 10; ++i) {
    const bool current = i == mv.menuslot;
    // The current slot gets a trailing "<" and is drawn dimmed. Separator lines go under rows 1..9
    // only, so the frame closes the list.
    text(mv.saveslotnames[i] + (current ? "<" : ""), L + 5, T + 3 + (i - 1) * (fh + 1), current);
    if (i <= 9) line(L, T + i * (fh + 1), L + c2 + m, T + i * (fh + 1), fc);
  }

  struct Button {
    const char* label;
    const char* choice;
    int rows;  // top = T + rows x fh
  };
  // rows sets each button's top in font heights: LOAD at 1, SAVE at 3, NEW at 6, QUIT at 8. A
  // button's label is dimmed when menuchoice equals its choice string.
  for (const Button& b : {Button{"LOAD", "load", 1}, Button{"SAVE", "save", 3},
                          Button{"NEW", "new", 6}, Button{"QUIT", "quit", 8}}) {
    const double top = T + b.rows * fh;
    const double left = R - c1 - m, w = c1 + m / 2, h = fh + 10;
    // Each button face is 0x101010 lighter than the box colour.
    fill(left, top, w, h, boxalpha() + (static_cast<u32>(mv.menuboxcolor) + 0x101010u));
    frame(left, top, w, h, fc);
    text(b.label, R - c1 / 2 - m + m / 4 - textwidth(b.label, 1) / 2, top + 5,
         mv.menuchoice == b.choice);
  }

  line(L, B - 2 * fh, R, B - 2 * fh, fc);
  // A non-empty notice takes the place of the text-speed line. The text on/off line is drawn only
  // when menutextonoff is set.
  if (!menunotice().empty())
    centred(menunotice(), B - 3 * fh - 3, false);
  else
    centred(std::string("Textspeed : ") + speedword(), B - 3 * fh - 3,
            mv.menuchoice == "textspeed");
  if (mv.menutextonoff)
    centred(mv.textshown ? "Text : ON" : "Text : OFF", B - 2 * fh + 2,
            mv.menuchoice == "textonoff");
}

}  // namespace qv
