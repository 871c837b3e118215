// Per-tick fades of the panels, the image sequence, text lines, speech and the small countdowns.
#include "gameloop/panelsandtexts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gamedata/drawmath.h"
#include "gamedata/expressions.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "script/commandexecutor.h"
#include "script/commands.h"

namespace qv {

namespace {

constexpr int refreshedpertick = 500;
int textrefreshindex = 1;  // the next text line whose shown text is refreshed

// 0..255 for a fade standing at `value` of `time` ticks.
int fadealpha(int value, int time) {
  return std::clamp(roundtoint(255.0 / time * value), 0, 255);
}

int fontfading(int font) {
  return decltype(mv.gamefonts)::valid(font) ? mv.gamefonts[font].fading : 0;
}

// Moves fade toward full while fadingin, toward 0 otherwise; true when it was
// already 0 on the way out, which is when a panel closes.
bool stepfade(int& fade, int time, bool fadingin) {
  if (fadingin) {
    if (fade < time) ++fade;
    return false;
  }
  if (fade <= 0) return true;
  --fade;
  return false;
}

void roompanelfade(bool fadingin, int& fade, int time, bool open, Byte& alpha, int& colour,
                   void (*closing)(const Command&), const char* keyword) {
  if (stepfade(fade, time, fadingin) && open) runcommand(closing, keyword);
  if (time != 0) {
    const int a = fadealpha(fade, time);
    alpha = static_cast<Byte>(a);
    colour = static_cast<int>(alphacolor(static_cast<std::uint32_t>(a)) + 0x00FFFFFFu);
  } else {
    alpha = 255;
    colour = static_cast<int>(0xFFFFFFFFu);
  }
}

void menufades() {
  if (mv.menufadein) {
    if (mv.menufade < mv.menufadetime) ++mv.menufade;
  } else if (mv.menufade == 0) {
    mv.builtinmenu = false;
  } else {
    --mv.menufade;
  }
  if (mv.menufadetime != 0) {
    const int v = fadealpha(mv.menufade, mv.menufadetime);
    mv.menuframealpha = static_cast<int>(alphacolor(static_cast<std::uint32_t>(v)));
    mv.menuboxalpha = static_cast<int>(alphacolor(static_cast<std::uint32_t>(v / 3)));
    mv.menutextalpha = static_cast<Byte>(v);
  } else {
    mv.menuframealpha = static_cast<int>(0xFF000000u);
    mv.menuboxalpha = static_cast<int>(0x88000000u);
    mv.menutextalpha = 255;
  }
}

void textscenefades() {
  if (!mv.textmode.intextscene) return;
  if (mv.textscenefadein) {
    if (mv.textscenefade < mv.textscenefadetime) ++mv.textscenefade;
  } else if (mv.textscenefade > 0) {
    --mv.textscenefade;
  }
  if (mv.textscenefade <= 0 && mv.textsceneending) {
    mv.textmode.intextscene = false;
    mv.textsceneending = false;
  }
  if (mv.textscenefadetime != 0) {
    const int v = fadealpha(mv.textscenefade, mv.textscenefadetime);
    mv.textscenealpha = static_cast<int>(alphacolor(static_cast<std::uint32_t>(v)));
    mv.textscenetextalpha = static_cast<Byte>(v);
  } else {
    mv.textscenealpha = static_cast<int>(0xFF000000u);
    mv.textscenetextalpha = 255;
  }
}

// Calls f on every text line that has storage. A slot never stored holds a
// default line, which is hidden, not fading and at its target, so the steps
// that fade and move the lines leave it as it is and need not store it.
template <class F>
void eachstoredtextline(F f) {
  auto& lines = mv.textlines;
  for (long i = lines.nextstored(lines.lo); i <= lines.hi; i = lines.nextstored(i + 1)) f(lines[i]);
}

void fadetextline(RTextline& line) {
  const int f = fontfading(line.fontnum);
  if (line.goesdown) {
    if (line.fadetime != 0) {
      --line.fadetime;
      line.fadebyte = f >= 1 ? static_cast<Byte>(fadealpha(line.fadetime, f)) : 0;
    } else {
      line.zeigen = false;
    }
  } else if (line.zeigen) {
    if (f < 1) {
      line.fadebyte = 255;
      return;
    }
    if (line.fadetime < f) ++line.fadetime;
    if (line.fadetime > f) line.fadetime = f;
    line.fadebyte = static_cast<Byte>(fadealpha(line.fadetime, f));
  }
}

// One axis of a text line: the rest of the way shrinks by its share of the speed.
void moveaxis(float& pos, int target, double speed) {
  if (static_cast<double>(target) == static_cast<double>(pos)) return;
  const double d = target - static_cast<double>(pos);
  const double rest = std::fabs(d) - speed;
  if (rest < 1)
    pos = static_cast<float>(target);
  else
    pos = static_cast<float>(d < 0 ? target + rest : target - rest);
}

// A speech text fades in over the font's fading and out over its last ticks.
void stepspeechfade(int time, int& fade, int f) {
  if (f < time && f > fade) ++fade;
  if (f > time && fade > 0) --fade;
}

bool anyonespeaks() {
  for (int i = 1; i <= 127; ++i)
    if (mv.roomchars[i].speaktime > 0) return true;
  return mv.offspeechtime > 0;
}

}  // namespace

void panelfades() {
  roompanelfade(mv.subroomfadein, mv.subroomfade, mv.subroomfadetime, mv.subroomopen,
                mv.subroomalpha, mv.subroomcolor, cmd_realreturn, "realreturn");
  roompanelfade(mv.coinfadein, mv.coinroomfade, mv.coinroomfadetime, mv.coinroomopen,
                mv.coinroomalpha, mv.coinroomcolor, cmd_realcoinreturn, "realcoinreturn");
  menufades();
  textscenefades();
}

void imagesequencestep() {
  Rmovie& movie = mv.movie;
  if (!movie.active || movie.count < 1) return;
  movie.anistep += movie.step;
  movie.anipos = roundtoint(movie.anistep);
  if (movie.anipos > movie.count) runcommand(cmd_stopanimation, "stopanimation");
}

void textlinesstep() {
  if (!decltype(mv.textlines)::valid(textrefreshindex)) textrefreshindex = 1;
  for (int n = 0; n < refreshedpertick; ++n) {
    if (!std::as_const(mv.textlines)[textrefreshindex].realtext.empty()) {
      RTextline& line = mv.textlines[textrefreshindex];
      line.showntext = expandvars(line.realtext, false);
    }
    textrefreshindex = textrefreshindex >= maxtextlines ? 1 : textrefreshindex + 1;
  }
  if (mv.textentry.active) mv.textentry.showntext = expandvars(mv.textentry.displaytext, false);
  eachstoredtextline(fadetextline);
}

void jiggleanditemcountdowns() {
  if (mv.jiggletime > 0) --mv.jiggletime;
  if (mv.delitemtimer > 0) {
    --mv.delitemtimer;
    if (mv.delitemtimer == 0) mv.delitempos = -1;
  }
}

void voicecheck() {
  if (!anyonespeaks()) mv.voiceplaying = false;
}

void keyandclickcountdowns() {
  for (Rkeystate& key : mv.keystate) {
    if (key.lifetime == -1) continue;
    if (key.lifetime > 0) {
      --key.lifetime;
    } else {
      key.lifetime = -1;
      key.down = 0;
    }
  }
  if (mv.mousestate.wheelisup > 0) --mv.mousestate.wheelisup;
  if (mv.mousestate.wheelisdown > 0) --mv.mousestate.wheelisdown;
  if (mv.rowclickdelay > 0) --mv.rowclickdelay;
}

void textlinemovement() {
  eachstoredtextline([](RTextline& line) {
    moveaxis(line.pos.x, line.sollpos.x, line.movespeed * line.speedxy.x);
    moveaxis(line.pos.y, line.sollpos.y, line.movespeed * line.speedxy.y);
  });
}

void taskbarslide() {
  if (!mv.taskbarshown) return;
  const int hidden = mv.taskbarsize - mv.taskbarrest;
  if (mv.taskbarmode == 1) {
    mv.taskbarslide = mv.taskbarout ? 0 : hidden;
  } else if (mv.taskbarmode > 1) {
    if (mv.taskbarout) {
      if (mv.taskbarslide > 0) mv.taskbarslide = std::max(mv.taskbarslide - mv.taskbarstep, 0);
    } else if (mv.taskbarslide < hidden) {
      mv.taskbarslide = std::min(mv.taskbarslide + mv.taskbarstep, hidden);
    }
  }
  mv.taskbaroffset = mv.taskbartop ? -mv.taskbarslide : mv.taskbarslide;
}

void speechtiming() {
  for (int i = 1; i <= 127; ++i) {
    Rroomchar& rc = mv.roomchars[i];
    if (rc.instance.empty() || rc.speaktime <= 0) continue;
    --rc.speaktime;
    // A character without a font of its own fades with the font its text is drawn in.
    const int font = decltype(mv.gamefonts)::valid(rc.usefont) ? rc.usefont : rc.speakfont;
    stepspeechfade(rc.speaktime, rc.fadetime, fontfading(font));
  }
  if (mv.offspeechtime > 0) {
    --mv.offspeechtime;
    stepspeechfade(mv.offspeechtime, mv.offspeechfade, fontfading(mv.textfont));
  }
}

}  // namespace qv
