// The screen effects and lightning bolts, one step a logic tick: fades toward
// their targets, animation counters and the random movement they draw from.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "gamedata/drawmath.h"
#include "gamedata/lightningbolt.h"
#include "gamedata/mainvars.h"
#include "gamedata/random.h"
#include "gameloop/particlesandeffects.h"
#include "script/commandcontext.h"

namespace qv {

namespace {

constexpr Cardinal alphastep = 0x02000000u;

// On: toward the target, by 2 alpha a tick with fade, else at once. Off: toward
// 0 the same way. A rise that would pass the top of the alpha byte takes the target.
void ramp(bool on, Cardinal target, Cardinal& current, bool fade) {
  if (on && target > current) {
    current = fade && current <= 0xFFFFFFFFu - alphastep ? current + alphastep : target;
  } else if (!on && current > 0) {
    current = fade && current > alphastep ? current - alphastep : 0;
  }
}

Byte fraction255(int part, int whole) {
  if (whole <= 0) return 0;
  return static_cast<Byte>(std::clamp(roundpx(static_cast<double>(part) / whole * 255.0), 0, 255));
}

void whiteflash(Reffects& e) {
  if (e.whiteflash_on) {
    if (e.whiteflash_counter < e.whiteflash_rise) {
      ++e.whiteflash_counter;
      e.whiteflash_alpha = fraction255(e.whiteflash_counter, e.whiteflash_rise);
    }
    if (e.whiteflash_counter >= e.whiteflash_rise) {
      e.whiteflash_counter = static_cast<Byte>(e.whiteflash_fall);
      e.whiteflash_rise = e.whiteflash_fall;
    }
  } else if (e.whiteflash_counter > 0) {
    --e.whiteflash_counter;
    e.whiteflash_alpha = fraction255(e.whiteflash_counter, e.whiteflash_fall);
  }
}

void monitor(Reffects& e) {
  if (!e.monitor_on) return;
  for (int i = 0; i < 12; ++i) {
    if (e.monitor_roll < 0)
      ++e.monitor_roll;
    else
      e.monitor_roll = -(mv.screenheight / 4);
  }
}

void super8(Reffects& e) {
  if (!e.super8_on) return;
  if (e.super8_flickerup) {
    if (++e.super8_flicker >= 5) e.super8_flickerup = false;
  } else if (--e.super8_flicker <= 1) {
    e.super8_flickerup = true;
  }
  for (int i = 1; i <= 3; ++i) {
    int& x = e.super8_linex[i];
    int& velocity = e.super8_linevalue[i];
    int r = randomint(2);
    if (x < 10) r = 1;
    if (x > mv.screenwidth - 10) r = 0;
    velocity = std::clamp(velocity + (r == 0 ? -1 : 1), -5, 5);
    x += velocity;
  }
  if (--e.super8_blotch < 1) e.super8_blotch = 10 + randomint(10);
  if (e.super8_blotch != 4) return;
  for (auto& blotch : e.super8_blotches) {
    const int x0 = randomint(mv.screenwidth);
    const int y0 = randomint(mv.screenheight);
    blotch[1] = {x0, y0};
    const int x1 = x0 + 5 + randomint(30);
    blotch[2] = {x1, y0 - 7 + randomint(15)};
    const int x2 = x0 + 5 + randomint(30);
    blotch[3] = {x2, y0 + 5 + randomint(30)};
    const int x3 = x0 - 7 + randomint(15);
    blotch[4] = {x3, y0 + 5 + randomint(30)};
  }
}

// The bloom family's level: up to 1 (by 0.01 a tick with fade), then with fade
// pulsing between 0.5 and 1; switched off, down to 0 the same way.
void bloom(Reffects& e) {
  double& level = e.bloom_intensity;
  if (e.bloom_on && level < 1.0 && e.bloom_rising) level = e.bloom_fade ? level + 0.01 : 1.0;
  if (level >= 1.0) e.bloom_rising = false;
  if (!e.bloom_on && level > 0) level = e.bloom_fade ? std::max(level - 0.01, 0.0) : 0.0;
  if (e.bloom_on && level > 0.5 && !e.bloom_rising && e.bloom_fade) level -= 0.01;
  if (e.bloom_on && level <= 0.5) e.bloom_rising = true;
}

int lastheatrow(const Reffects& e) { return std::min<int>(mv.screenheight, e.heat_rows.hi); }

// Every row takes the one below it; the bottom row takes entering.
void heatrowsup(Reffects& e, Byte entering) {
  const int last = lastheatrow(e);
  if (last < 0) return;
  for (int y = 0; y < last; ++y) e.heat_rows[y] = e.heat_rows[y + 1];
  e.heat_rows[last] = entering;
}

void heat(Reffects& e) {
  if (e.heat_on) {
    if (e.heat_countdown == 0) {
      e.heat_countdown = static_cast<Byte>(randomint(10));
      int band = randomint(3);
      if ((e.heat_band == 2 && band == 0) || (e.heat_band == 0 && band == 2)) band = 1;
      e.heat_band = static_cast<Byte>(band);
    } else {
      heatrowsup(e, e.heat_band);
      --e.heat_countdown;
    }
  } else if (e.heat_fadecount > 0) {
    heatrowsup(e, 0);
    --e.heat_fadecount;
  }
}

void motionblur(Reffects& e) {
  if (!e.motionblur_on) return;
  if (++e.motionblur_count2 > 200) e.motionblur_count2 -= 100;
  e.motionblur_flag = true;
}

int toward(int from, int to, int step) {
  if (from < to) return std::min(from + step, to);
  if (from > to) return std::max(from - step, to);
  return from;
}

void drugged(Reffects& e) {
  if (e.drugged_on) {
    for (int k = 1; k <= 4; ++k) {
      if (e.drugged_current[k] != e.drugged_target[k]) continue;
      const int x = randomint(e.drugged_strength);
      e.drugged_target[k] = {x, randomint(e.drugged_strength)};
    }
  }
  if (!e.drugged_stopping) {
    for (int k = 1; k <= 4; ++k) {
      TPoint& c = e.drugged_current[k];
      c = {toward(c.x, e.drugged_target[k].x, 1), toward(c.y, e.drugged_target[k].y, 1)};
    }
  }
  if (!e.drugged_on &&
      std::all_of(e.drugged_current.begin(), e.drugged_current.end(),
                  [](const TPoint& c) { return c.x == 0 && c.y == 0; }))
    e.drugged_stopping = true;
}

void underwater(Reffects& e) {
  if (e.underwater_on) e.underwater_counter = e.underwater_counter % 64 + 1;
}

void zoom(Reffects& e) {
  const int step = e.zoom_fadeslow ? 1 : 2;
  if (e.zoom_on) {
    if (!e.zoom_fade) e.zoom_current = e.zoom_target;
    e.zoom_current = toward(e.zoom_current, e.zoom_target, step);
  } else {
    if (!e.zoom_fade || skippingcutscene()) e.zoom_current = 100;
    e.zoom_current = toward(e.zoom_current, 100, step);
  }
}

}  // namespace

void screeneffectsstep() {
  Reffects& e = mv.effects;
  ramp(e.fog_on, e.fog_alphasoll, e.fog_alphaist, e.fog_fade);
  whiteflash(e);
  ramp(e.noise_on, e.noise_alphasoll, e.noise_alphaist, e.noise_fade);
  e.noise_frame = (e.noise_frame + 1) % 16;
  ramp(e.colornoise_on, e.colornoise_alphasoll, e.colornoise_alphaist, e.colornoise_fade);
  e.colornoise_frame = (e.colornoise_frame + 1) % 16;
  monitor(e);
  super8(e);
  bloom(e);
  heat(e);
  motionblur(e);
  drugged(e);
  underwater(e);
  zoom(e);
}

void lightningstep() {
  for (Rlightning& bolt : mv.lightnings) {
    // A slot whose segments lie outside its 20 vertices is left as it is.
    if (!bolt.active || !boltsegmentsvalid(bolt)) continue;
    // A countdown that starts at 0 (an interval of 0) jitters every tick.
    if (--bolt.countdown > 0) continue;
    bolt.countdown = bolt.interval;
    bolt.lastpoints = bolt.points;
    placeboltvertices(bolt);
  }
}

}  // namespace qv
