// Per-tick game speed, audio rate, music ducking and the music cross-fade.
#include "gameloop/speedandmusic.h"

#include <algorithm>

#include "gamedata/mainvars.h"
#include "media/audiorate.h"
#include "media/musicvolumes.h"
#include "media/timerspeed.h"
#include "platform/audio.h"
#include "script/commandcontext.h"

namespace qv {

namespace {

constexpr double skipspeed = 10000.0;
constexpr int normalrate = 255;

void slowmotionrate() {
  Reffects& e = mv.effects;
  int& current = e.slowmotion_current;
  if (e.slowmotion_on && e.slowmotion_rate < current)
    current = e.slowmotion_fade ? current - 1 : e.slowmotion_rate;
  else if (!e.slowmotion_on && current < normalrate)
    current = e.slowmotion_fade ? current + 1 : normalrate;
}

void stopmusicchannel(int k) {
  audio::channelstop(mv.musicstreams[k]);
  audio::channelstop(mv.musicmodules[k]);
}

void setmusicvolume(int k, int volume) {
  (k == 1 ? mv.musicchannelvol1 : mv.musicchannelvol2) = volume;
  const float v = static_cast<float>(volume) / 100.0f;
  for (const Cardinal h : {mv.musicstreams[k], mv.musicmodules[k]})
    if (h != 0) audio::channelsetattribute(h, audio::attribvol, v);
}

// New shares from the position and level; the channel fading in takes its
// share, the one fading out keeps the floor under ducking.
void applymusicvolumes(bool firstfloored) {
  const MusicShares s = musicshares(mv.musicfadepos, mv.musiclevelnow);
  mv.musicshare1 = s.first;
  mv.musicshare2 = s.second;
  const double duck = mv.musicduckfactor;
  setmusicvolume(1, firstfloored ? flooredvolume(s.first, duck) : duckedvolume(s.first, duck));
  setmusicvolume(2, firstfloored ? duckedvolume(s.second, duck) : flooredvolume(s.second, duck));
}

// The level in use moves toward the music level; a change nudges a settled
// cross-fade off its end, so that the next step applies the new level.
void movemusiclevel() {
  const int before = mv.musiclevelnow;
  const int step = mv.fadestep;
  int& now = mv.musiclevelnow;
  if (now < mv.musiclevel)
    now = mv.musiclevel - now <= step ? mv.musiclevel : now + step;
  else if (now > mv.musiclevel)
    now = now - mv.musiclevel <= step ? mv.musiclevel : now - step;
  if (now == before) return;
  if (mv.musicfadepos == 1000) mv.musicfadepos = 999;
  if (mv.musicfadepos == -1000) mv.musicfadepos = -999;
}

}  // namespace

void timerspeedstep() {
  slowmotionrate();
  // The rule itself holds the speed where it is unless slow motion is on or
  // the developer speed changed.
  applyspeedrule();
  if (skippingcutscene()) settimerspeed(skipspeed);
}

void audioratestep() {
  double& last = mv.effects.slowmotion_lastspeed;
  const double speed = timerspeed();
  if (speed == last || skippingcutscene()) return;
  applyaudiorate(speed);
  last = speed;
}

void musicducking() {
  if (mv.musicducking) mv.musicduckfactor = nextduckfactor(mv.musicduckfactor, mv.voiceplaying);
}

void musiclevelandcrossfade() {
  movemusiclevel();
  int& pos = mv.musicfadepos;
  const int target = mv.musicfade;
  // A fade that reaches its end stops the channel it silenced.
  if (pos < target) {
    pos += mv.fadestep;
    if (pos >= target) {
      pos = target;
      stopmusicchannel(2);
    }
    applymusicvolumes(false);
  } else if (pos > target) {
    pos -= mv.fadestep;
    if (pos <= target) {
      pos = target;
      stopmusicchannel(1);
    }
    applymusicvolumes(true);
  } else {
    const double duck = mv.musicduckfactor;
    if (duckedvolume(mv.musicshare1, duck) != mv.musicchannelvol1)
      setmusicvolume(1, flooredvolume(mv.musicshare1, duck));
    if (duckedvolume(mv.musicshare2, duck) != mv.musicchannelvol2)
      setmusicvolume(2, flooredvolume(mv.musicshare2, duck));
  }
}

}  // namespace qv
