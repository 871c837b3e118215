// Developer overlays: status line, variable pages and console, in the system font.
#include "render/devoverlay.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gamedata/systemfont.h"
#include "platform/canvas.h"
#include "render/drawdevice.h"

namespace qv {

namespace {

// Opaque white, used for all overlay text except the console's.
constexpr std::uint32_t white = 0xFFFFFFFFu;

// The developer line's top, and the row below it.
constexpr double statuslinetop = 1;
// One system-font cell below the line's top; the console keeps its older lines below this in
// developer mode.
double statuslinebottom() { return statuslinetop + systemfont().cellheight(); }

// Draws at scale 1 and passes the same colour for both colour arguments, so the text is one flat
// colour.
void out(std::string_view text, double x, double y, std::uint32_t colour) {
  systemfont().textout(drawcanvas(), text, x, y, 1.0, colour, colour, 1.0);
}

// Accepts only a whole decimal int: "12" gives 12, while "", "12a" or a value that overflows int
// give none.
std::optional<int> number(std::string_view digits) {
  int n = 0;
  const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (digits.empty() || err != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return n;
}

// An empty name for a room outside the table or a slot outside 1..maxroomobjs.
std::string objectname(int room, int slot) {
  if (!mv.rooms.valid(room) || slot < 1 || slot > maxroomobjs) return {};
  return mv.rooms[room].objekt.get()[slot].instance;
}

// hovertarget is "walk" or a three-letter kind followed by a number. For example, "obj7" names
// object 7 of the current room; "sub" reads the subroom and "bed" the taskbar room. A target
// shorter than 4 characters leaves no digits and so gives an empty name.
std::string hoveredname() {
  const std::string& target = mv.hovertarget;
  if (target == "walk") return "walkmap";
  const std::string_view kind = std::string_view(target).substr(0, 3);
  const std::optional<int> n =
      number(std::string_view(target).substr(std::min<std::size_t>(3, target.size())));
  if (!n) return {};
  if (kind == "obj") return objectname(mv.currentroom, *n);
  if (kind == "sub") return objectname(mv.subroomindex, *n);
  if (kind == "bed") return objectname(mv.taskbarroom, *n);
  if (kind == "ite") return mv.gameitems.valid(*n) ? mv.gameitems[*n].name : std::string();
  if (kind == "chr") return mv.roomchars.valid(*n) ? mv.roomchars[*n].instance : std::string();
  return {};
}

// One entry of a game-info page; false for entries the page kind leaves out.
bool inforow(int kind, long i, std::string& row) {
  // Kind 2 lists named booleans. Kinds 1 and 3 share the integer table and are split by isstring:
  // kind 3 shows string entries with their text, and kind 1 shows the others with their value.
  // Unnamed entries never appear.
  if (kind == 2) {
    if (i > maxgamebools) return false;
    const RGamebool& b = std::as_const(mv.gamebools)[i];
    if (b.name.empty()) return false;
    row = b.name + " = " + (b.checked ? "true" : "false");
    return true;
  }
  if (i > maxgameints) return false;
  const Rgameint& v = std::as_const(mv.gameints)[i];
  if (v.name.empty() || v.isstring != (kind == 3)) return false;
  row = v.name + " = " + (kind == 3 ? v.text : inttostr(v.wert));
  return true;
}

}  // namespace

// For example, hovering an object whose instance is "door" while paused at 60 frames per second
// gives "door [PAUSE] 60". The speed part appears only above 1, and its text is cut to its first
// three characters.
std::string developerline(int framerate) {
  std::string line = hoveredname();
  if (mv.gamespeed > 1.0) line += " >> " + realtostr(mv.gamespeed).substr(0, 3) + "X";
  if (mv.devpause) line += " [PAUSE]";
  return line + " " + inttostr(framerate);
}

void drawdeveloperline(int framerate) { out(developerline(framerate), 1, statuslinetop, white); }

void drawgameinfo() {
  const int sw = mv.screenwidth, sh = mv.screenheight;
  drawcanvas().fillrect(0, 0, static_cast<float>(sw), static_cast<float>(sh), 0x88888888u,
                        beNormal);
  out("Gameinfo : 1=Nums, 2=Bools, 3=Strings, N=NextPage", 1, 25, white);
  const int kind = mv.gameinfokind;
  const char* title = kind == 1   ? "Showing Numbers Page "
                      : kind == 2 ? "Showing Bools Page "
                      : kind == 3 ? "Showing Strings Page "
                                  : "";
  out(title + inttostr(mv.gameinfopage), 1, 40, white);

  // A screen too low for one row still shows one per page, so that paging ends.
  const long perpage = std::max((sh - 65) / 15, 1);
  // Entries of earlier pages are skipped by count, and page 0 or less counts as page 1. For
  // example, with sh 480, perpage is (480 - 65) / 15 = 27, so page 3 skips the first 54 shown
  // entries.
  long skip = std::max<long>(mv.gameinfopage - 1, 0) * perpage;
  long drawn = 0;
  // Cleared first, so an unknown kind or the last page leaves it false.
  mv.gameinfomore = false;
  if (kind < 1 || kind > 3) return;
  const long count = kind == 2 ? maxgamebools : maxgameints;
  std::string row;
  for (long i = 1; i <= count; ++i) {
    if (!inforow(kind, i, row)) continue;
    // This triggers only after perpage rows were drawn, that is on the first qualifying entry
    // beyond this page, which proves that a next page exists.
    if (drawn == perpage) {
      mv.gameinfomore = true;
      return;
    }
    if (skip > 0) {
      --skip;
      continue;
    }
    // Rows start at y 60, 15 pixels apart, indented 20 pixels.
    out(row, 20, 60 + 15 * static_cast<double>(drawn), white);
    ++drawn;
  }
}

void drawconsole() {
  Canvas& canvas = drawcanvas();
  const Rkonsole& k = mv.konsole;
  const float sw = static_cast<float>(mv.screenwidth);
  // The console covers the top third of the screen.
  const int h = mv.screenheight / 3;
  const float fh = static_cast<float>(h);
  // Background fill, outer frame, inner frame, and then the input box along the bottom, 24 pixels
  // high.
  canvas.fillrect(0, 0, sw, fh, 0xAA006478u, beNormal);
  canvas.framerect(0, 0, sw, fh, {0xFF004456u, 0xFF004456u, 0xFF000000u, 0xFF000000u}, beNormal);
  const Colors4 inner{0xAA000817u, 0xAA000817u, 0xFF000000u, 0xFF000000u};
  canvas.framerect(1, 1, sw - 2, fh - 2, inner, beNormal);
  canvas.framerect(2, fh - 24, sw - 4, 24, inner, beNormal);

  const std::string banner = "Quovex Gameengine Version 2.9.9P (" + mv.devicename + ")";
  // The banner is right-aligned 5 pixels from the right edge, near the input line's height.
  out(banner, sw - (roundhalfeven(systemfont().textwidth(banner)) + 5), h - 19, 0x88006478u);

  // Older lines go up from the input box; one that would begin above the
  // console's frame, or over the status line in developer mode, is left out
  // rather than drawn cut or across it.
  const double top = mv.developermode ? statuslinebottom() + 1 : 2;
  const long count = static_cast<long>(k.liste.size());
  const long s = k.scrollpos;
  // The scrollpos newest lines are skipped, and up to 15 are shown: line i is entry count - i and
  // sits 14 pixels above the one before. For example, with 20 entries and scrollpos 0, entry 19 is
  // drawn at h - 41, entry 18 at h - 55, and so on upward.
  for (long i = s + 1; i <= std::min(count, s + 15); ++i) {
    const double y = static_cast<double>(h) - 14.0 * static_cast<double>(i - s) - 27;
    if (y < top) break;
    const long entry = count - i;
    // Skips indexes outside the list, which a negative scroll position would otherwise produce.
    if (entry < 0 || entry >= count) continue;
    std::string_view line = k.liste[static_cast<std::size_t>(entry)];
    std::uint32_t colour = 0xFFAAEEFFu;
    // A leading enginemark is stripped, and the line is drawn in the second colour.
    if (!line.empty() && line.front() == enginemark) {
      line.remove_prefix(1);
      colour = 0xFFBBCCDDu;
    }
    out(line, 4, y, colour);
  }

  // The line being typed, followed by a cursor bar placed after the text's measured width.
  out(k.zeile, 4, h - 21, 0xFFAAEEFFu);
  // The cursor bar is drawn only while tickcount exceeds 25.
  if (mv.tickcount > 25) {
    const float x = static_cast<float>(roundhalfeven(systemfont().textwidth(k.zeile)) + 6);
    canvas.framerect(x, fh - 9, 10, 2, {0xFF7799AAu, 0xFF7799AAu, 0xFFAAEEFFu, 0xFFAAEEFFu},
                     beNormal);
  }
}

}  // namespace qv
