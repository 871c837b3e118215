// Screen effect commands: starting and stopping the full-screen effects and the
// lightning bolts, the panels' transparency and the rooms' fx shapes.
//
// Every number a statement needs is read before anything is written, so a
// field that is no number ends the statement with nothing changed.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "gamedata/drawmath.h"
#include "gamedata/expressions.h"
#include "gamedata/lightningbolt.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gamedata/random.h"
#include "gamedata/textfields.h"
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

namespace {

// Lightning slots run from 1 to this value: starting refuses any other slot, and stopping one slot
// ignores it.
constexpr int lightningslots = 10;
// Field 10 is capped at this value before boltsegmentsvalid judges the bolt. A smaller count, zero
// or negative, is left for that check to refuse.
constexpr int maxsegments = 20;
// Only an upper cap: field 12 is cut to this, and a negative interval passes through unchanged.
constexpr int maxinterval = 10;

// Field n evaluated as an integer expression; an empty field is 0.
int number(const Command& c, int n) { return strtoint(calcexpr(c.field(n))); }

// Field n with its variables expanded, converted without evaluating.
int expandednumber(const Command& c, int n) {
  // Unlike number, calcexpr is never called, so the field is converted once its variables are
  // substituted and its blanks trimmed.
  return strtoint(trimblanks(expandvars(c.field(n), false)));
}

// Zero means "not given", so an explicit 0 also gets the default: fog 0 becomes fog 50.
int orelse(int v, int fallback) { return v == 0 ? fallback : v; }

// A strength in percent as an alpha value: round(s x 2.54) in the top byte.
Cardinal percentalpha(int percent) { return alphacolor(lowbyte(roundtoint(percent * 2.54))); }

// Compared as written, without lowering case.
bool fadeword(const std::string& text) { return text == "fade"; }

// The whole argument, exactly as written, is one of the words.
bool wholeargis(const Command& c, std::initializer_list<std::string_view> words) {
  // Only blanks are trimmed: the case must match, and any further field makes the argument differ
  // from every word.
  const std::string arg = trimblanks(c.arg);
  return std::find(words.begin(), words.end(), arg) != words.end();
}

// Runs of 1 to 10 rows of one band 0..2 from the top, a 2 never directly after
// a 0 nor a 0 after a 2 (the first run counts as following a 0). Rows past the
// table's end are not written; with fade, every row is 0 and the bands grow in.
void fillheatrows(Reffects& e, bool fade) {
  // Rows 0..last inclusive are written. For example, a screen height of 600 with a table bound of
  // 1023 writes 601 rows.
  const int last = std::min<int>(mv.screenheight, e.heat_rows.hi);
  if (fade) {
    for (int y = 0; y <= last; ++y) e.heat_rows[y] = 0;
    // With fade the count starts at the screen height; without it, at 1.
    e.heat_fadecount = mv.screenheight;
  } else {
    int previous = 0;
    for (int y = 0; y <= last;) {
      int band = randomint(3);
      // For example, a previous band of 0 and a drawn band of 2 gives band 1. The same happens for
      // a previous 2 and a drawn 0.
      if ((previous == 0 && band == 2) || (previous == 2 && band == 0)) band = 1;
      const int run = randomint(10) + 1;
      // The inner test on last cuts the final run short, so no row past last is written.
      for (int k = 0; k < run && y <= last; ++k, ++y) e.heat_rows[y] = static_cast<Byte>(band);
      previous = band;
    }
    e.heat_fadecount = 1;
  }
  // When last is negative, no row was written, so none is read and the band is 0.
  e.heat_band = last >= 0 ? e.heat_rows[last] : 0;
  e.heat_countdown = 0;
}

// Shared by fog, noise and colornoise. The current alpha starts at 0 and the target holds the
// requested strength; field 3 decides the fade.
void startfadeable(bool& on, Cardinal& target, Cardinal& current, bool& fade, Cardinal alpha,
                   const Command& c) {
  on = true;
  target = alpha;
  current = 0;
  fade = fadeword(c.field(3));
}

void startlightning(const Command& c) {
  const int slot = expandednumber(c, 2);
  if (slot < 1 || slot > lightningslots) {
    logengine("Lightning slot " + inttostr(slot) + " refused: slots are 1 to 10");
    return;
  }
  // A working copy: every refusal below returns before the copy is stored, so the slot keeps its
  // previous bolt.
  Rlightning bolt = mv.lightnings[slot];
  const std::string startx = trimblanks(expandvars(c.field(3), false));
  // An empty field 3 keeps the stored geometry, colour, segments, spread and interval, so the
  // stored bolt is started again as it was.
  if (!startx.empty()) {
    bolt.startx = static_cast<float>(strtoint(startx));
    bolt.starty = static_cast<float>(number(c, 4));
    bolt.endx = static_cast<float>(number(c, 5));
    bolt.endy = static_cast<float>(number(c, 6));
    const Cardinal red = lowbyte(expandednumber(c, 7));
    const Cardinal green = lowbyte(expandednumber(c, 8));
    const Cardinal blue = lowbyte(expandednumber(c, 9));
    // Red sits in the low byte. For example, 255, 128, 0 gives 255 + 32768 = 33023.
    bolt.color = red + green * 256 + blue * 65536;
    bolt.segments = std::min(number(c, 10), maxsegments);
    bolt.spread = number(c, 11);
    bolt.interval = std::min(number(c, 12), maxinterval);
  }
  if (!boltsegmentsvalid(bolt)) {
    logengine("Lightning " + inttostr(slot) + " refused: " + inttostr(bolt.segments) +
              " segments (1 to 20)");
    return;
  }
  placeboltvertices(bolt);
  // Both vertex sets start out equal.
  bolt.lastpoints = bolt.points;
  bolt.active = true;
  mv.lightnings[slot] = bolt;
}

void startslowmotion(Reffects& e, const Command& c) {
  const int speed = orelse(number(c, 2), 50);
  // The percent is scaled by 2.55 and held to 88..254. For example, 40 gives 102, 10 gives 25.5
  // and is raised to 88, and 100 gives 255 and is cut to 254.
  e.slowmotion_rate = std::clamp(roundtoint(speed * 2.55), 88, 254);
  e.slowmotion_on = true;
  e.slowmotion_current = 255;
  e.slowmotion_fade = fadeword(c.field(3));
}

// The effects drawn by the bloom pass, numbered from 1 in this order.
constexpr std::array<std::string_view, 5> blooms = {"bloom", "emboss", "whoosh", "hell", "bright"};

// The bloom pass's number for an effect name, or 0 when it draws none.
int bloomtype(const std::string& name) {
  const auto at = std::find(blooms.begin(), blooms.end(), name);
  // Numbered by position plus one: "bloom" is 1 and "bright" is 5.
  return at == blooms.end() ? 0 : static_cast<int>(at - blooms.begin()) + 1;
}

void startbloom(Reffects& e, int type, const Command& c) {
  int level = orelse(number(c, 2), 17);
  // orelse already turned 0 into 17, so only values over 50 or negative are changed, and both
  // become 50.
  if (level > 50 || level < 0) level = 50;
  e.bloom_on = true;
  // Bloom and motion blur exclude each other: each start clears the other's flag.
  e.motionblur_on = false;
  e.bloom_alpha = alphacolor(static_cast<Cardinal>(level));
  e.bloom_fade = fadeword(c.field(3));
  e.bloom_intensity = 0;
  e.bloom_rising = true;
  e.bloom_type = type;
}

void startmotionblur(Reffects& e, const Command& c) {
  int level = orelse(number(c, 2), 30);
  // A negative level becomes 50; any other is held to 1..50. For example, 80 becomes 50.
  level = level < 0 ? 50 : std::clamp(level, 1, 50);
  e.motionblur_on = true;
  e.bloom_on = false;
  e.bloom_intensity = 0;
  // Starting motion blur also ends pixelate.
  e.pixelate_on = false;
  e.motionblur_alpha = alphacolor(static_cast<Cardinal>(level));
  e.motionblur_count1 = 1;
  e.motionblur_count2 = 0;
  e.motionblur_flag = false;
}

void startdrugged(Reffects& e, const Command& c) {
  e.drugged_strength = std::clamp(orelse(number(c, 2), 100), 10, 500);
  e.drugged_on = true;
  // Both target and current offsets 1..4 start at zero.
  for (int k = 1; k <= 4; ++k) e.drugged_target[k] = e.drugged_current[k] = {0, 0};
  e.drugged_stopping = false;
}

void startzoom(Reffects& e, const Command& c) {
  const int x = number(c, 2), y = number(c, 3);
  const int factor = number(c, 4);
  const std::string mode = c.name(5);
  e.zoom_on = true;
  e.zoom_x = x;
  e.zoom_y = y;
  // The factor is made even toward zero, since % keeps the dividend's sign: 151 gives 150 and -3
  // gives -2.
  e.zoom_target = factor - factor % 2;
  // Any word starting with "fade" sets the fade; only the exact "fadeslow" also sets the slow
  // fade.
  e.zoom_fade = mode.starts_with("fade");
  e.zoom_fadeslow = mode == "fadeslow";
  e.zoom_current = 100;
}

// Rise and fall in milliseconds (200 and 400 when not given), counted in
// steps of 20 ms.
void startwhiteflash(Reffects& e, const Command& c) {
  const std::string rise = trimblanks(expandvars(c.field(2), false));
  const std::string fall = trimblanks(expandvars(c.field(3), false));
  // Only an empty field gets the default. A given 0 stays 0, unlike with orelse.
  const int risems = rise.empty() ? 200 : strtoint(rise);
  const int fallms = fall.empty() ? 400 : strtoint(fall);
  e.whiteflash_on = true;
  e.whiteflash_alpha = 0;
  e.whiteflash_counter = 0;
  // Integer division: 250 ms gives 12 steps, and anything under 20 ms gives 0.
  e.whiteflash_rise = risems / 20;
  e.whiteflash_fall = fallms / 20;
}

// The effects, in the order names are tested.
void starteffectnamed(const std::string& name, const Command& c) {
  // A name that matches no branch does nothing. "negative" and "negativ" are tested before the
  // bloom names.
  Reffects& e = mv.effects;
  if (name == "lightning") {
    startlightning(c);
  } else if (name == "fog") {
    const Cardinal alpha = percentalpha(orelse(number(c, 2), 50));
    startfadeable(e.fog_on, e.fog_alphasoll, e.fog_alphaist, e.fog_fade, alpha, c);
  } else if (name == "noise") {
    // Only noise caps its percent at 100; fog and colornoise pass larger values to percentalpha.
    const Cardinal alpha = percentalpha(std::min(orelse(number(c, 2), 10), 100));
    startfadeable(e.noise_on, e.noise_alphasoll, e.noise_alphaist, e.noise_fade, alpha, c);
  } else if (name == "colornoise") {
    const Cardinal alpha = percentalpha(orelse(number(c, 2), 10));
    startfadeable(e.colornoise_on, e.colornoise_alphasoll, e.colornoise_alphaist,
                  e.colornoise_fade, alpha, c);
  } else if (name == "scanlines") {
    e.scanlines_alpha = percentalpha(orelse(number(c, 2), 25));
    e.scanlines_on = true;
  } else if (name == "monitor") {
    e.monitor_alpha = percentalpha(orelse(number(c, 2), 34));
    e.monitor_on = true;
    // The roll starts a quarter screen above: a height of 600 gives -150.
    e.monitor_roll = -(mv.screenheight / 4);
  } else if (name == "super8") {
    e.super8_on = true;
  } else if (name == "slowmotion") {
    startslowmotion(e, c);
  } else if (name == "flip") {
    e.flip_on = true;
  } else if (name == "mirror") {
    e.mirror_on = true;
  } else if (name == "pixelate" || name == "blur") {
    // A missing or 0 level becomes 1. Blur is pixelate with linear filtering on, and pixelate
    // turns it off.
    e.pixelate_level = std::clamp(number(c, 2), 1, 3);
    e.pixelate_on = true;
    mv.linearfilter = name == "blur";
  } else if (name == "negative" || name == "negativ") {
    // The effect starts only when the whole argument is exactly the word, so a statement with more
    // fields does not start it.
    if (wholeargis(c, {"negative", "negativ"})) e.negative_on = true;
  } else if (const int type = bloomtype(name); type > 0) {
    startbloom(e, type, c);
  } else if (name == "warpspeed") {
    e.warpspeed_strength = orelse(number(c, 2), 62);
    // Warpspeed, heat and underwater exclude each other: each start clears the other two.
    e.heat_on = false;
    e.underwater_on = false;
    e.warpspeed_on = true;
  } else if (name == "heat") {
    // Heat takes its fade word from field 2 in any case, where the fadeable effects use field 3
    // and match it exactly.
    e.heat_fade = lowercase(c.field(2)) == "fade";
    e.heat_on = true;
    e.warpspeed_on = false;
    e.underwater_on = false;
    fillheatrows(e, e.heat_fade);
  } else if (name == "motionblur") {
    startmotionblur(e, c);
  } else if (name == "drugged") {
    startdrugged(e, c);
  } else if (name == "zoom") {
    startzoom(e, c);
  } else if (name == "underwater") {
    e.underwater_on = true;
    e.heat_on = false;
    e.warpspeed_on = false;
    e.underwater_counter = 1;
  } else if (name == "classicdark") {
    e.classicdark = true;
  } else if (name == "whiteflash") {
    startwhiteflash(e, c);
  }
}

}  // namespace

void cmd_starteffect(const Command& c) { starteffectnamed(c.name(1), c); }

void cmd_stopeffect(const Command& c) {
  const std::string name = c.name(1);
  // "all" passes every name test below, so every effect is stopped.
  const bool all = name == "all";
  Reffects& e = mv.effects;
  if (name == "lightning" || all) {
    const std::string slot = trimblanks(expandvars(c.field(2), false));
    // An empty slot field, or "all", deactivates every element of mv.lightnings.
    if (slot.empty() || all) {
      for (Rlightning& bolt : mv.lightnings) bolt.active = false;
    } else {
      const int n = strtoint(slot);
      // A slot outside 1..10 is ignored without a log entry.
      if (n >= 1 && n <= lightningslots) mv.lightnings[n].active = false;
    }
  }
  const std::pair<std::string_view, bool*> flags[] = {
      {"fog", &e.fog_on},           {"noise", &e.noise_on},
      {"colornoise", &e.colornoise_on}, {"whiteflash", &e.whiteflash_on},
      {"scanlines", &e.scanlines_on}, {"monitor", &e.monitor_on},
      {"super8", &e.super8_on},     {"slowmotion", &e.slowmotion_on},
      {"flip", &e.flip_on},         {"classicdark", &e.classicdark},
      {"mirror", &e.mirror_on},     {"zoom", &e.zoom_on},
      {"motionblur", &e.motionblur_on}, {"heat", &e.heat_on},
      {"warpspeed", &e.warpspeed_on}, {"underwater", &e.underwater_on}};
  // The effects stopped by clearing one flag alone; every other effect is handled below.
  for (const auto& [word, flag] : flags)
    if (all || name == word) *flag = false;
  if (name == "pixelate" || all) {
    e.pixelate_on = false;
    // With "all", both this and the blur step run: linear filtering ends up true when
    // smoothscaling is on and false when it is off.
    if (mv.smoothscaling) mv.linearfilter = true;
  }
  if (name == "blur" || all) {
    e.pixelate_on = false;
    if (!mv.smoothscaling) mv.linearfilter = false;
  }
  if (name == "drugged" || all) {
    e.drugged_on = false;
    // Only the targets are zeroed; the current offsets are left as they are.
    for (int k = 1; k <= 4; ++k) e.drugged_target[k] = {0, 0};
  }
  // Matched on the whole argument, as when starting, so "negative" with more fields is not
  // stopped.
  if (wholeargis(c, {"negativ", "negative", "all"})) e.negative_on = false;
  // Any bloom-pass name clears the single bloom flag, whichever type is running.
  if (all || bloomtype(name) > 0) e.bloom_on = false;
}

void cmd_settransparency(const Command& c) {
  const int percent = strtoint(calcexpr(c.wholename()));
  // The percent counts transparency: 0 gives alpha 255, 40 gives 255 - 102 = 153, and 100 gives 0.
  const Byte alpha = static_cast<Byte>(lowbyte(255 - roundtoint(percent * 2.55)));
  mv.panelalpha = alpha;
  // The same alpha, moved into the top byte.
  mv.taskbaralpha = static_cast<Cardinal>(alpha) << 24;
}

// Only the exact word "true" enables the shapes; anything else disables them.
void cmd_enablefxshape(const Command& c) { mv.fxshapesenabled = c.wholename() == "true"; }

}  // namespace qv
