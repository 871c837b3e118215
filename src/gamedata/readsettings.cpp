// game.001: the version, fonts, game-wide settings, sound-effect presets,
// action-line words, booleans, commands and the four media catalogues.
#include <algorithm>

#include "gamedata/clock.h"
#include "gamedata/codepage.h"
#include "gamedata/glyphmap.h"
#include "gamedata/memberreader.h"
#include "gamedata/memberreaders.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"

namespace qv {

// "9.9" gives 4.5. Otherwise only the form digit, dot, digit between 1.1 and 3.4 is accepted,
// giving tenths minus 10: "2.5" gives 25 - 10 = 15, and "3.4" gives 24. Anything else gives 0.
double versionnumber(std::string_view t) {
  if (t == "9.9") return 4.5;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (t.size() != 3 || !digit(t[0]) || t[1] != '.' || !digit(t[2])) return 0;
  int tenths = (t[0] - '0') * 10 + (t[2] - '0');
  if (tenths < 11 || tenths > 34) return 0;
  return tenths - 10;
}

namespace {

// One tick per 20 ms, rounded: 300 ms gives 15 ticks.
int mstoticks(double ms) { return roundtoint(ms / 20.0); }

// Field 6 of a font line: its character set 0..9; empty, and any other number, is 0.
int fontcharset(const MemberReader& r, const std::string& line) {
  const std::string cs = getfield(line, 6);
  const int charset = cs.empty() ? 0 : r.toint(cs);
  return charset < 0 || charset > 9 ? 0 : charset;
}

// Every line before the one starting "GameFont" is one font. Lines past the capacity are read but
// not stored, so fontcount stops at the capacity.
void readfontlines(MemberReader& r) {
  CapacityGuard guard(r, "fonts", maxfonts);
  mv.fontcount = 0;
  for (;;) {
    const std::string& line = r.next("the \"GameFont\" line");
    if (startswith(line, "GameFont")) return;
    int n = mv.fontcount + 1;
    if (!guard.fits(n)) continue;
    mv.fontcount = n;
    Rfont& f = mv.gamefonts[n];
    f.charset = fontcharset(r, line);
    f.charsetname = charsetname(f.charset);
    f.fading = mstoticks(r.toint(getfield(line, 9)));
    std::string sp = getfield(line, 10);
    f.spacing = sp.empty() ? 0 : r.toint(sp);
    // A font slot can be reused by a later load, so its glyph images are reset here as well as in
    // the constructor.
    f.images.fill(-1);
  }
}

// pos counts from 1. A line shorter than pos reads as false: with a 10-character line, flag 10 can
// be true but flag 11 is false.
bool flag(const std::string& line, std::size_t pos) { return pos <= line.size() && line[pos - 1] == '1'; }

int swapped(const MemberReader& r, std::string_view text) {
  return static_cast<int>(swaprgb(static_cast<unsigned>(r.toint(text))));
}

void readsettinglines(MemberReader& r) {
  const char* due = "the settings lines";
  r.skip(7, due);
  mv.textmode.use_bgimage = r.totruth(r.next(due));
  mv.textmode.bgimage = lowercase(r.next(due));
  mv.firstcutscene = lowercase(frompos(r.next(due), 15));
  mv.mainscriptname = lowercase(r.next(due));
  mv.anyroomname = lowercase(r.next(due));
  mv.transitionstyle = r.toint(frompos(r.next(due), 16, 1));

  const std::string& flags = r.next(due);
  mv.menutextonoff = flag(flags, 10);
  mv.linkitemcursor = flag(flags, 11);
  mv.actionlineenabled = flag(flags, 12);
  mv.actionlineshown = mv.actionlineenabled;
  mv.taskbarshown = flag(flags, 13);
  // A '1' at position 14 turns smoothing off, and the linear filter follows it.
  mv.smoothscaling = !flag(flags, 14);
  mv.linearfilter = mv.smoothscaling;
  mv.taskbartop = flag(flags, 15);
  mv.itemcountshown = flag(flags, 16);

  mv.actionlinemargin = r.toint(r.next(due));
  mv.ownmenu = r.totruth(r.next(due));
  mv.menuroomname = lowercase(r.next(due));
  int bar = r.toint(frompos(r.next(due), 14, 3));
  mv.taskbarheight = bar;
  mv.taskbarsize = bar;
  // With the bar at the top, the height becomes twice the screen height minus the bar. For a
  // 600-pixel screen and a bar of 60, that is 1140.
  if (mv.taskbartop) mv.taskbarheight = 2 * mv.screenheight - bar;
  mv.taskbaroffset = 0;
  mv.taskbarslide = 0;
  mv.taskbarout = true;
  mv.taskbarroomname = lowercase(frompos(r.next(due), 12));
  mv.taskbarmode = r.toint(frompos(r.next(due), 13, 1));
  // The settings carry no value for the pop-up behaviour. A bar that goes away
  // comes back when the pointer reaches its edge, until a script turns that off.
  mv.taskbarauto = true;

  const std::string& mouse = r.next(due);
  // "hide" in field 2 leaves no resting strip. Any other value leaves one cell size.
  mv.taskbarrest = getfield(mouse, 2) == "hide" ? 0 : mv.cellsize;
  mv.mousestate.intelligent = getfield(mouse, 3) == "1";
  mv.mousestate.donothing = getfield(mouse, 3) == "2";
  mv.mousestate.instmouse = 0;
  mv.mousestate.wheelisup = 0;
  mv.mousestate.wheelisdown = 0;
  mv.mousestate.usewheel = false;
  mv.mousestate.usewheel = r.totruth(r.next(due));
  mv.menufadetime = mstoticks(r.toint(r.next(due)));
  mv.textscenefadetime = mstoticks(r.toint(r.next(due)));

  // The setting is a percentage turned into a transparency: 40 gives 102 after rounding, so the
  // alpha is 255 - 102 = 153. The task bar keeps it in the top byte of an ARGB value.
  const long long a = 255 - static_cast<long long>(roundtoint(r.toint(r.next(due)) * 2.55));
  mv.panelalpha = static_cast<Byte>(a);
  mv.taskbaralpha = static_cast<Cardinal>(a) << 24;
  // The window's client origin is the platform's; positions here are client-relative.
  mv.savedcursorpos = {100, 100};

  r.skip(1, due);
  // The frame and box colours go through swaprgb. The text colours further down are kept as read.
  mv.menuframecolor = swapped(r, frompos(r.next(due), 15));
  mv.menuboxcolor = swapped(r, frompos(r.next(due), 19));
  mv.menutextcolor = r.toint(frompos(r.next(due), 13));
  std::string speech = frompos(r.next(due), 16);
  mv.offspeechcolor = r.toint(getfield(speech, 1));
  std::string info = getfield(speech, 2);
  // An empty second field gives 16777215 (0xFFFFFF), the largest 24-bit colour value.
  mv.infocolor = info.empty() ? 16777215 : r.toint(info);
  mv.choiceboxstyle = r.toint(r.next(due));
  mv.choiceframestyle = r.toint(r.next(due));
  mv.choiceframecolor = swapped(r, r.next(due));
  mv.choiceboxcolor = swapped(r, r.next(due));
  mv.choicehicolor = swapped(r, r.next(due));
  mv.choicetextcolor = r.toint(r.next(due));
  mv.textsceneitems = r.totruth(r.next(due));
  mv.musicducking = r.totruth(r.next(due));
  mv.coininterface = r.totruth(r.next(due));
  mv.coinrightclick = r.totruth(r.next(due));
  mv.coinroomname = r.next(due);
  mv.coinpopupfade = r.toint(r.next(due));
  // A fade below 10 is replaced by 40.
  if (mv.coinpopupfade < 10) mv.coinpopupfade = 40;
  int ay = r.toint(r.next(due));
  int ax = r.toint(r.next(due));
  // The anchor is stored on a 200x150 scale and scaled to the screen: ay 75 on a 600-pixel-high
  // screen gives 300.
  mv.coinanchory = roundtoint(mv.screenheight / 150.0 * ay);
  mv.coinanchorx = roundtoint(mv.screenwidth / 200.0 * ax);
}

void readpresets(MemberReader& r) {
  // Each of the 25 presets is a header line (name in field 3, kind in field 4) followed by six
  // lines of six values. The values are stored in thousandths into werte[(i-1)*6+j], so 1500
  // becomes 1.5.
  for (int p = 1; p <= 25; ++p) {
    const std::string& head = r.next("the sound-effect presets");
    Rdsp& d = mv.dsps[p];
    d.name = getfield(head, 3);
    d.typ = r.toint(getfield(head, 4));
    for (int i = 1; i <= 6; ++i) {
      const std::string& values = r.next("the sound-effect presets");
      for (int j = 1; j <= 6; ++j)
        d.werte[(i - 1) * 6 + j] = static_cast<float>(r.toint(getfield(values, j)) / 1000.0);
    }
  }
}

// A line ending in '0' is an unchecked boolean with that character removed: "doorlock0" gives
// "doorlock". Any other line is checked, with its last two characters removed; lines shorter than
// two characters give an empty name.
void readbooleans(MemberReader& r) {
  CapacityGuard guard(r, "booleans", maxgamebools);
  for (int k = 1;; ++k) {
    const std::string& line = r.next("the \"Commands :\" line");
    if (line == "Commands :") return;
    if (!guard.fits(k)) continue;
    RGamebool& b = mv.gamebools[k];
    if (!line.empty() && line.back() == '0') {
      b.name = lowercase(line.substr(0, line.size() - 1));
      b.checked = false;
    } else {
      b.name = lowercase(line.substr(0, line.size() < 2 ? 0 : line.size() - 2));
      b.checked = true;
    }
  }
}

// Commands come as name and display-text line pairs. Column 3 is cleared in every entry first, and
// it starts as a copy of the display text.
void readcommands(MemberReader& r) {
  for (auto& c : mv.commandlist) c[3].clear();
  CapacityGuard guard(r, "commands", 20);
  for (int k = 1;; ++k) {
    const std::string& name = r.next("the \"Mediapool :\" line");
    if (name == "Mediapool :") return;
    const std::string& text = r.next("the display text of a command");
    if (!guard.fits(k)) continue;
    mv.commandlist[k][1] = lowercase(name);
    mv.commandlist[k][2] = text;
    mv.commandlist[k][3] = text;
  }
}

// Steps back n characters with previouschar and lowercases the tail: "Song.MP3" with n 3 gives
// "mp3".
std::string lastchars(const std::string& s, std::size_t n) {
  std::size_t at = s.size();
  for (std::size_t k = 0; k < n && at > 0; ++k) at = previouschar(s, at);
  return lowercase(s.substr(at));
}

// Entry pairs up to the line `end`; an empty `end` runs to the end of the member.
// Returns the number of entries read.
int readcatalogue(MemberReader& r, Rmediaspeicher& pool, const std::string& end, const char* what,
                  bool endmayfail, bool movie) {
  // Entries are stored 0-based at k-1. The returned count also includes entries past the capacity
  // that were not stored. If endmayfail is set, or end is empty, running out of lines ends the
  // catalogue instead of reporting a missing end line.
  CapacityGuard guard(r, std::string(what) + " catalogue entries", maxmediaentries);
  int k = 0;
  for (;;) {
    const std::string* name = nullptr;
    if (end.empty() || endmayfail) {
      name = r.nextifany();
      if (!name) return k;
    } else {
      name = &r.next("the \"" + end + "\" line");
    }
    if (!end.empty() && *name == end) return k;
    const std::string* file = movie ? r.nextifany() : &r.next("the file name of a catalogue entry");
    if (!file) return k;
    ++k;
    if (!guard.fits(k)) continue;
    pool.name[k - 1] = *name;
    // A movie file without a dot four characters from the end keeps four characters: "clip.mpeg"
    // gives "mpeg" and "clip.avi" gives "avi".
    bool dotted = file->size() >= 4 && (*file)[file->size() - 4] == '.';
    pool.endung[k - 1] = lastchars(*file, movie && !dotted ? 4 : 3);
  }
}

}  // namespace

// Returns the code page shared by every font line, up to maxfonts of them. Two fonts that differ,
// no fonts at all, or a read error give defaultcodepage.
int fontscodepage(const StringList& lines) {
  MemberReader r("game.001", lines);
  int page = 0;
  try {
    r.skip(4);
    for (int n = 1; n <= maxfonts; ++n) {
      const std::string& line = r.next();
      if (startswith(line, "GameFont")) break;
      const int own = charsetcodepage(fontcharset(r, line));
      if (page != 0 && own != page) return defaultcodepage;
      page = own;
    }
  } catch (const LoadError&) {
    // The loader says what is wrong with the member when it reads it.
    return defaultcodepage;
  }
  return page == 0 ? defaultcodepage : page;
}

void readsettings(const StringList& lines) {
  MemberReader r("game.001", lines);
  r.skip(4, "the header lines");
  // mv.screenheight is read here, so it must already be set. One cell is a 24th of the screen
  // height, and at least 10: 600 gives 25, and 200 gives 10.
  mv.cellsize = std::max(mv.screenheight / 24, 10);
  mv.halfcellsize = std::max(mv.screenheight / 48.0, 5.0);
  mv.curcellsize = mv.cellsize;
  readfontlines(r);
  readsettinglines(r);
  readpresets(r);
  // The three action-line words are kept together with copies of their loaded values.
  mv.linkword = frompos(r.next("the action-line words"), 12);
  mv.giveword = frompos(r.next("the action-line words"), 12);
  mv.walkword = frompos(r.next("the action-line words"), 12);
  mv.walkwordorigin = mv.walkword;
  mv.linkwordorigin = mv.linkword;
  mv.givewordorigin = mv.giveword;
  r.skip(1);
  readbooleans(r);
  readcommands(r);
  // Lines are skipped up to "Gamepool :", and then up to "Images :".
  while (r.next("the \"Gamepool :\" line") != "Gamepool :") {
  }
  while (r.next("the \"Images :\" line") != "Images :") {
  }
  readcatalogue(r, mv.imagepool, "Sounds :", "image", false, false);
  // soundcount is 10 plus the sound entries, while musiccount adds the music entries to its
  // current value. The music catalogue may end with the member, and the movie catalogue always
  // runs to the end.
  mv.soundcount = 10 + readcatalogue(r, mv.soundpool, "Music :", "sound", false, false);
  mv.musiccount += readcatalogue(r, mv.musicpool, "Movie :", "music", true, false);
  readcatalogue(r, mv.moviepool, "", "movie", false, true);
}

}  // namespace qv
