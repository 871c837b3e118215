// The keyboard and wheel routines: text entry, Esc, the developer keys, the
// console and menu hand-offs, and the key-state table.
#include "gameloop/keyboard.h"

#include <algorithm>
#include <string>

#include "gamedata/codepage.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gameloop/console.h"
#include "gameloop/hovertargets.h"
#include "gameloop/menu.h"
#include "gameloop/skipspeech.h"
#include "script/commandexecutor.h"
#include "script/commands.h"

namespace qv {

namespace {

constexpr int escape = 27;

bool ingame() { return mv.gamestate == GameState::ingame; }

// The text the entry edits, or null when its variable slot is out of range.
std::string* entrytext() {
  const int slot = mv.textentry.giveover;
  return mv.gameints.valid(slot) ? &mv.gameints[slot].text : nullptr;
}

// A cursor left beyond the text (the script changed the variable) stands at
// its end, and one inside a character of two bytes before it.
int entrycursor(const std::string& text) {
  const int at = std::clamp(mv.textentry.cursorpos, 0, static_cast<int>(text.size()));
  return static_cast<int>(charfloor(text, static_cast<std::size_t>(at)));
}

void entrykey(int key) {
  Entertextstuff& te = mv.textentry;
  std::string* text = entrytext();
  const int length = text ? static_cast<int>(text->size()) : 0;
  switch (key) {
    // By whole characters where the code page has characters of two bytes.
    case 37:
      if (te.cursorpos > 0)
        te.cursorpos = text && gamemultibyte()
                           ? static_cast<int>(previouschar(*text, static_cast<std::size_t>(entrycursor(*text))))
                           : te.cursorpos - 1;
      break;
    case 39:
      if (te.cursorpos < length) {
        const int at = text && gamemultibyte() ? entrycursor(*text) : te.cursorpos;
        te.cursorpos = at + (text && gamemultibyte() ? static_cast<int>(charsize(*text, static_cast<std::size_t>(at))) : 1);
      }
      break;
    case 35: te.cursorpos = length; break;
    case 36: te.cursorpos = 0; break;
    case 13: te.active = false; break;
    case escape:
      if (text) *text = te.backup;
      te.active = false;
      break;
    default: break;
  }
}

bool entryrefuses(std::uint16_t ch) {
  switch (ch) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case 127: return true;
    default: return ch <= 31 || ch > 255 || ispilcrow(static_cast<unsigned char>(ch));
  }
}

// A character of two bytes comes as its lead byte, then its trail byte: the
// lead waits for the trail, and the two are one character (its trail byte may
// be any the code page allows, braces and brackets too). A lead byte followed
// by anything else is dropped.
void entrytyped(std::uint16_t ch) {
  Entertextstuff& te = mv.textentry;
  std::string* text = entrytext();
  if (!text) return;
  const int cursor = entrycursor(*text);
  const unsigned char lead = te.lead;
  te.lead = 0;
  if (ch == 8) {
    if (cursor > 0) {
      const std::size_t from = previouschar(*text, static_cast<std::size_t>(cursor));
      text->erase(from, static_cast<std::size_t>(cursor) - from);
      te.cursorpos = static_cast<int>(from);
    }
    return;
  }
  std::string typed(1, static_cast<char>(ch));
  if (lead != 0 && ch <= 255 && CodePage::cantrail(static_cast<unsigned char>(ch))) {
    typed.insert(typed.begin(), static_cast<char>(lead));
    std::size_t i = 0;
    if (codepage(gamecodepage()).next(typed, i) == nochar) return;
  } else if (ch <= 255 && isleadbyte(static_cast<unsigned char>(ch))) {
    te.lead = static_cast<unsigned char>(ch);
    return;
  } else if (entryrefuses(ch)) {
    return;
  }
  if (static_cast<int>(charcount(*text)) >= te.maxchar) return;
  text->insert(static_cast<std::size_t>(cursor), typed);
  te.cursorpos = cursor + static_cast<int>(typed.size());
}

void skipcutscene() {
  mv.waitcount = 0;
  mv.cutmode.jumpover = true;
  skipspeech();
}

// Esc outside cutscenes: the game's own menu room, else the built-in menu.
void escapemenu() {
  if (!mv.ownmenu) {
    togglebuiltinmenu();
    return;
  }
  if (mv.subroomopen && !mv.menuroomopen) {
    runcommand(cmd_return, "return");
  } else if (mv.menuroomopen) {
    runcommand(cmd_return, "return");
    mv.menuroomopen = false;
  } else if (!mv.subroomopen) {
    runcommand(cmd_subroom, "subroom", {mv.menuroomname, inttostr(mv.menufadetime * 20LL)});
    mv.menuroomopen = true;
  }
}

bool menumayopen() {
  const Rtextmode& tm = mv.textmode;
  return !mv.cutmode.incutscene && mv.fadestate == FadeState::voll && (!tm.intextscene || tm.phase == 2) &&
         mv.menuenabled;
}

bool verbwheel() {
  const Rmouse& m = mv.mousestate;
  return m.usewheel && m.rightclick == 1 && !mv.cutmode.incutscene && !m.intelligent;
}

}  // namespace

void keydown(std::uint16_t key, TShiftState) {
  if (!ingame()) return;
  if (mv.textentry.active) {
    entrykey(key);
    return;
  }
  if (mv.developermode) {
    if (key == 107 && mv.gamespeed < 3.0) mv.gamespeed += 0.1;
    if (key == 109 && mv.gamespeed > 1.0) mv.gamespeed -= 0.1;
  }
  if (key == consolekeycode) {
    if (mv.developermode)
      toggleconsole();
    else
      mv.consolekeyheld = true;
  }
  if (key == escape && mv.konsole.active) {
    closeconsole();
    return;
  }
  if (key == escape && mv.cutmode.incutscene) skipcutscene();
  if (key == escape && menumayopen()) escapemenu();
  if (mv.konsole.active) {
    consolekey(key);
    return;
  }
  if (key == escape) {
    if (mv.videoticks > 0) runcommand(cmd_stopavi, "stopavi");
    mv.timewait = false;
  }
  if (key == consolekeycode || !mv.keystate.valid(key)) return;
  Rkeystate& k = mv.keystate[key];
  if (k.held != 0) return;  // auto-repeat of a held key
  k.down = 1;
  k.held = 1;
  k.lifetime = 10;
}

void keypress(std::uint16_t ch) {
  if (!ingame()) return;
  if (mv.konsole.active) {
    consoletyped(ch);
    return;
  }
  if (mv.textentry.active) {
    entrytyped(ch);
    return;
  }
  menutyped(ch);
}

void keyup(std::uint16_t key) {
  if (!ingame()) return;
  if (key == consolekeycode) {
    if (!mv.developermode && mv.consolekeytime > 100) {
      mv.developermode = true;
      mv.consolekeytime = 0;
    }
    mv.consolekeyheld = false;
  }
  if (mv.developermode) {
    if (key == 122) mv.gameinfo = !mv.gameinfo;
    if (key == 19) mv.devpause = !mv.devpause;
  }
  if (mv.gameinfo) {
    if (key == 'N') mv.gameinfopage = mv.gameinfomore ? mv.gameinfopage + 1 : 1;
    if (key >= '1' && key <= '3') {
      mv.gameinfokind = key - '0';
      mv.gameinfopage = 1;
    }
  }
  if (key != consolekeycode && mv.keystate.valid(key)) mv.keystate[key].held = 0;
}

void wheeldown() {
  if (!ingame()) return;
  mv.mousestate.wheelisdown = 10;
  if (verbwheel()) selectverbslot(nextverbslot(mv.mousestate.currentbefehl));
}

void wheelup() {
  if (!ingame()) return;
  mv.mousestate.wheelisup = 10;
  if (verbwheel()) selectverbslot(previousverbslot(mv.mousestate.currentbefehl));
}

}  // namespace qv
