// Text line commands: named free texts on the screen, their moves and binding,
// and the look of speech, off-speech and info texts.
#include <cmath>
#include <string>

#include "gamedata/expressions.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "script/commandcontext.h"
#include "script/commands.h"
#include "script/movesetup.h"

namespace qv {

namespace {

// The slot of a named line: the line itself, else the first free slot (which
// takes the name), else slot 1 under its old name.
int findtextline(const std::string& name) {
  // An exact name match wins; otherwise a slot whose name is empty is free and is claimed by
  // renaming it, so every later lookup of this name finds the same slot.
  if (const int i = textlineslot(name, Unnamed::matched); i != -1) return i;
  const int free = textlineslot("", Unnamed::matched);
  if (free < 0) return 1;
  mv.textlines[free].name = name;
  return free;
}

// Each command that goes through here may claim a free slot for an unknown name, even one that
// only hides or aligns a line.
RTextline& namedline(const Command& c) { return mv.textlines[findtextline(c.name(1))]; }

// "-1" is how scripts leave a field as it is.
bool given(const std::string& field) { return !field.empty() && field != "-1"; }

int evaluated(const std::string& field) { return strtoint(calcexpr(field)); }

// Only the low byte counts, so 300 gives 44, and an empty field gives 0.
int colourpart(const std::string& field) { return field.empty() ? 0 : evaluated(field) & 0xFF; }

TColor colourof(const Command& c, int first) {
  const int red = colourpart(c.field(first));
  const int green = colourpart(c.field(first + 1));
  const int blue = colourpart(c.field(first + 2));
  // Red takes the low byte: red 255, green 128, blue 0 gives 255 + 32768 = 33023.
  return static_cast<TColor>(red + green * 256 + blue * 65536);
}

bool hasglyphs(int font) {
  return decltype(mv.gamefonts)::valid(font) && mv.gamefonts[font].rowcount != 0;
}

}  // namespace

void cmd_textspeed(const Command& c) {
  const std::string level = lowercase(c.arg);
  // Any word other than fast or slow gives 3; the level is multiplied by the character count in
  // the speech reading time.
  mv.textspeedlevel = level == "fast" ? 2 : level == "slow" ? 4 : 3;
}

void cmd_textenabled(const Command& c) { mv.textshown = lowercase(c.arg) == "true"; }

void cmd_movetext(const Command& c) {
  RTextline& line = namedline(c);
  // The current target is the base, so a leading operator moves the line relative to where it is
  // already heading.
  line.sollpos.x = strtoint(evaluatefrom(line.sollpos.x, c.field(2)));
  line.sollpos.y = strtoint(evaluatefrom(line.sollpos.y, c.field(3)));

  // The distance passed is from the drawn position to the new target.
  const MoveSetup m = setupmove(expandvars(c.field(4), false), line.sollpos.x - static_cast<double>(line.pos.x),
                                line.sollpos.y - static_cast<double>(line.pos.y));
  // An untimed move keeps the old movetime.
  if (m.timed) line.movetime = m.movetime;
  line.movespeed = m.movespeed;
  line.speedxy = m.speedxy;
  if (lowercase(c.field(5)) == "wait" && !skippingcutscene()) waitticks(m.ticks);
}

void cmd_setfont(const Command& c) {
  const int n = strtoint(c.field(1));
  // A font is used only when it lies in 1..fontcount and does not exceed maxfonts.
  const bool present = n >= 1 && n <= mv.fontcount && n <= maxfonts;
  const std::string who = lowercase(c.field(2));
  if (!who.empty()) {
    const int slot = roomcharslot(who);
    // For a known character the command ends here, so a font outside that range changes nothing
    // rather than the global text font.
    if (slot != -1) {
      if (present) mv.roomchars[slot].usefont = n;
      return;
    }
  }
  if (present) mv.textfont = n;
}

void cmd_showinfo(const Command& c) {
  const std::string text = expandvars(langtext(c.field(1), "showinfo"), false);
  const std::string show = lowercase(c.field(2));
  // The first character is a show flag, "1" or "0", ahead of the text itself.
  mv.infotext = (show == "true" || show == "1" ? "1" : "0") + text;
}

void cmd_infotextcolor(const Command& c) {
  // Zeroing exprresult first means a leading operator in a colour field starts from 0.
  mv.exprresult = 0;
  mv.infocolor = static_cast<int>(colourof(c, 1));
}

void cmd_offtextcolor(const Command& c) {
  mv.exprresult = 0;
  mv.offspeechcolor = static_cast<int>(colourof(c, 1));
}

void cmd_textout(const Command& c) {
  RTextline& line = namedline(c);
  const std::string text = langtext(c.field(2), "textout");
  if (given(text)) {
    line.realtext = text;
    // realtext keeps the raw text, while showntext holds it with its variables filled in now.
    line.showntext = expandvars(text, false);
  }
  // Without priming exprresult: a leading operator continues the last result.
  if (const std::string x = c.field(3); given(x)) {
    line.pos.x = static_cast<float>(evaluated(x));
    // Setting the target to the new position leaves no move pending.
    line.sollpos.x = roundtoint(line.pos.x);
  }
  if (const std::string y = c.field(4); given(y)) {
    line.pos.y = static_cast<float>(evaluated(y));
    line.sollpos.y = roundtoint(line.pos.y);
  }
  if (const std::string font = c.field(5); given(font) && font != "0")
    line.fontnum = evaluated(font);
  // A font with no glyph rows falls back to font 1.
  if (!hasglyphs(line.fontnum)) line.fontnum = 1;
  // The red field alone decides whether fields 6 to 8 replace the colour.
  if (given(c.field(6))) line.farbe = colourof(c, 6);

  // A line without text is hidden at once, with no fade.
  if (line.realtext.empty()) {
    line.zeigen = false;
  } else if (!line.zeigen) {
    // A line still fading out keeps fading out; a hidden one fades in afresh.
    line.goesdown = false;
    line.fadetime = 0;
    line.fadebyte = 0;
    line.zeigen = true;
  }
}

void cmd_textalign(const Command& c) {
  RTextline& line = namedline(c);
  const std::string mode = lowercase(c.field(2));
  line.align = mode == "center" ? 1 : mode == "right" ? 2 : 0;
}

void cmd_bindtext(const Command& c) {
  RTextline& line = namedline(c);
  const std::string target = lowercase(c.field(2));
  line.bindtext.clear();
  if (target == "menu") {
    line.binded = 2;
  } else if (target == "any") {
    line.binded = 3;
  } else if (target == "taskbar") {
    line.binded = 4;
  } else {
    // Any other word binds the line to that target name, in lower case.
    line.binded = 1;
    line.bindtext = target;
  }
}

// Only a fade-out is started; the text stays, so showalltext can bring the line back.
void cmd_texthide(const Command& c) { namedline(c).goesdown = true; }

void cmd_hidealltext(const Command&) {
  for (RTextline& line : mv.textlines) line.goesdown = true;
}

void cmd_showalltext(const Command&) {
  for (RTextline& line : mv.textlines) {
    if (line.realtext.empty()) continue;
    line.zeigen = true;
    line.goesdown = false;
    line.fadetime = 0;
    line.fadebyte = 0;
  }
}

}  // namespace qv
