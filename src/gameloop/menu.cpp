// The built-in menu: hover regions matching its drawing, the item actions, the
// "Really?" box, slot-name typing and the slot-name file.
#include "gameloop/menu.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "gamedata/closerequest.h"
#include "gamedata/codepage.h"
#include "gamedata/errors.h"
#include "gamedata/folders.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/savegames.h"
#include "gamedata/textmetrics.h"
#include "gamedata/wholefile.h"
#include "gameloop/pointer.h"
#include "platform/audio.h"
#include "script/commandexecutor.h"
#include "script/commands.h"

namespace qv {

namespace {

constexpr int slotcount = 10;
constexpr std::size_t maxslotname = 15;

std::string savesfolder() { return joinpath(mv.userpath, "saves"); }

// Any way out of the menu but QUIT lets the audio play again.
void resumeaudio() { audio::start(); }

bool validslot(int k) { return k >= 1 && k <= slotcount; }

// Shown in the menu in place of the text-speed item until the player's next
// click, key or Esc in it.
std::string notice;

void quitgame() {
  mv.menuconfirm = false;
  requestclose();
  writeslotnames();
}

// The slot names are kept for the player, not needed to play: a folder that
// takes no file says so (writeslotnames logs it) and the game goes ahead.
void newgame() {
  mv.menuconfirm = false;
  mv.builtinmenu = false;
  resumeaudio();
  (void)writeslotnames();
  runcommand(cmd_restart, "restart");
}

void answeryes() {
  if (mv.menuchoice == "quit")
    quitgame();
  else if (mv.menuchoice == "new")
    newgame();
}

void loadslot() {
  mv.builtinmenu = false;
  mv.menufadein = false;
  resumeaudio();
  (void)writeslotnames();
  if (!validslot(mv.menuslot)) return;
  std::error_code ec;
  if (!std::filesystem::exists(joinpath(savefolder(mv.menuslot), savefilename(mv.menuslot)), ec))
    return;
  // A slot that would be refused loads nothing, not even the restart point.
  std::optional<CheckedSave> save = checksave(mv.menuslot);
  if (!save) return;
  // The restart point first, then the slot. With the screen empty both are
  // applied in turn, so the slot's state lands on a fresh game. With a room
  // shown each load only starts the fade-out and the later one replaces the
  // earlier: the slot alone is applied once the screen is empty, and the
  // restart point is not read.
  if (mv.fadestate == FadeState::leer)
    for (const std::string& s : loadgame(99)) docommand(s);
  for (const std::string& s : loadgame(std::move(*save))) docommand(s);
}

// The menu closes only when the slot was written; otherwise it stays open
// (the audio still paused) and says so, and the slot keeps its older save.
void saveslot() {
  mv.builtinmenu = false;
  if (writeslotnames() && validslot(mv.menuslot)) {
    const SaveOutcome saved = savegame(mv.menuslot);
    if (saved) {
      resumeaudio();
      for (const std::string& s : saved.followup) docommand(s);
      return;
    }
  }
  mv.builtinmenu = true;
  notice = "Could not save!";
}

bool nametypeable(std::uint16_t ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
         ch == ' ';
}

}  // namespace

bool readslotnames() {
  try {
    std::error_code ec;
    if (!std::filesystem::exists(joinpath(savesfolder(), "saves.ini"), ec) && !ec) {
      // Never made, as in a saves folder that took no file at start: no slot
      // has a name yet, and the menu still opens.
      if (std::filesystem::is_directory(savesfolder(), ec)) setcurrentfolder(savesfolder());
      for (int k = 1; k <= slotcount; ++k) mv.saveslotnames[k].clear();
      return true;
    }
    setcurrentfolder(savesfolder());
    const std::string text = readwholefile(joinpath(currentfolder(), "saves.ini"));
    std::size_t at = 0;
    for (int k = 1; k <= slotcount; ++k) {
      std::string line;
      if (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        line = text.substr(at, end - at);
        at = end;
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
      }
      mv.saveslotnames[k] = line;
    }
    return true;
  } catch (const InOutError& e) {
    logengine("Cannot read the save slot names: " + errortext(e));
    return false;
  }
}

bool writeslotnames() {
  std::string text;
  for (int k = 1; k <= slotcount; ++k) {
    const std::string& name = mv.saveslotnames[k];
    if (name.find_first_of("\r\n") != std::string::npos) {
      logengine("Save slot name " + std::to_string(k) + " holds a line break; saves.ini kept.");
      return false;
    }
    text += name + "\r\n";
  }
  try {
    setcurrentfolder(savesfolder());
    writewholefile(joinpath(currentfolder(), "saves.ini"), text);
    return true;
  } catch (const InOutError& e) {
    logwarning("Cannot write the save slot names: " + errortext(e));
    return false;
  }
}

void menuhover(int x, int y) {
  const int H = mv.gamefonts[1].patheight;
  if (mv.menuconfirm) {
    const int sw = mv.screenwidth, sh = mv.screenheight;
    const int tw = textwidth("Really?", 1);
    mv.menuanswer.clear();
    if (y < sh / 2 || y > sh / 2 + H + 3) return;
    if (sw / 2 - tw / 2 - 10 <= x && x <= sw / 2) mv.menuanswer = "yes";
    if (sw / 2 <= x && x <= sw / 2 + tw / 2 + 10) mv.menuanswer = "no";
    return;
  }
  const int T = mv.menutop, L = mv.menuleft, R = mv.menuright, B = mv.menubottom;
  const int m = mv.menumargin;
  std::string& c = mv.menuchoice;
  c.clear();
  if (T < y && y < T + 10 * H + 10 && L < x && x < L + mv.menucol2 + m) {
    const int k = (y - T) / (H + 1) + 1;
    if (validslot(k)) c = "slot" + std::to_string(k);
  }
  const bool buttoncolumn = R - mv.menucol1 - m < x && x < R - m / 2;
  struct Button {
    const char* choice;
    int rows;
  };
  for (const Button& b : {Button{"load", 1}, Button{"save", 3}, Button{"new", 6}, Button{"quit", 8}})
    if (buttoncolumn && T + b.rows * H < y && y < T + (b.rows + 1) * H + 10) c = b.choice;
  const bool wide = L < x && x < R;
  if (wide && B - 3 * H - 3 < y && y < B - 2 * H - 3) c = "textspeed";
  if (mv.menutextonoff && wide && B - 2 * H + 2 < y && y < B - H + 2) c = "textonoff";
}

const std::string& menunotice() { return notice; }

void menuclick() {
  notice.clear();
  if (mv.menuconfirm) {
    if (mv.menuanswer == "no")
      mv.menuconfirm = false;
    else if (mv.menuanswer == "yes")
      answeryes();
    return;
  }
  const std::string& c = mv.menuchoice;
  if (c == "quit" || c == "new") {
    mv.menuconfirm = true;
    menuhoverhere();  // the box may come up under the pointer
  } else if (c == "load") {
    loadslot();
  } else if (c == "save") {
    saveslot();
  } else if (c == "textonoff") {
    mv.textshown = !mv.textshown;
  } else if (c == "textspeed") {
    mv.textspeedlevel = mv.textspeedlevel > 2 ? mv.textspeedlevel - 1 : 4;
  } else if (c.size() > 4 && c.compare(0, 4, "slot") == 0) {
    int k = 0;
    const char* digits = c.data() + 4;
    std::from_chars(digits, digits + std::min<std::size_t>(2, c.size() - 4), k);
    if (validslot(k)) mv.menuslot = k;
  }
}

void togglebuiltinmenu() {
  notice.clear();
  if (mv.builtinmenu) {
    if (mv.menuconfirm) return;
    mv.menufadein = false;
    resumeaudio();
    return;
  }
  if (!readslotnames()) return;
  mv.builtinmenu = true;
  mv.menufade = 0;
  mv.menufadein = true;
  mv.menuchoice.clear();
  menuhoverhere();  // an item under the pointer is clickable at once
  audio::pause();
}

void menutyped(std::uint16_t ch) {
  notice.clear();
  // The trail byte of a double-byte character typed is no letter or answer of
  // its own (a name takes single bytes only).
  static TrailBytes typed;
  if (ch <= 255 && typed.trail(static_cast<unsigned char>(ch))) return;
  if (mv.menuconfirm) {
    if (ch == 'n' || ch == 27) {
      mv.menuconfirm = false;
      menuhoverhere();
    } else if (ch == 'y' || ch == 'z') {
      answeryes();
    }
    return;
  }
  if (!mv.builtinmenu || !validslot(mv.menuslot)) return;
  std::string& name = mv.saveslotnames[mv.menuslot];
  if (ch == 8) {
    if (!name.empty()) name.pop_back();
  } else if (nametypeable(ch) && name.size() < maxslotname) {
    name += static_cast<char>(ch);
  }
}

}  // namespace qv
