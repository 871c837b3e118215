// Character state commands: animations, exchanging two characters, links to
// placed objects, zoom, light, running speed, the controlled character,
// preloaded images, walk sounds and the screen shake.
#include <algorithm>
#include <string>
#include <utility>

#include "gamedata/archiveextract.h"
#include "gamedata/characterimages.h"
#include "gamedata/errors.h"
#include "gamedata/expressions.h"
#include "gamedata/folders.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/random.h"
#include "gamedata/textfields.h"
#include "media/audiorate.h"
#include "media/dsppresets.h"
#include "media/walksounds.h"
#include "platform/audio.h"
#include "script/characterargs.h"
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

namespace {

// Character zoom in percent that a script may set; the renderer draws any
// smaller zoom at its floor, and larger ones would only make huge quads.
constexpr int maxcharzoom = 1000;

// Extra animation k (1..20) of the type whose name is `name`, else 0; the
// first or the last match.
int extranumber(const Rroomchar& rc, const std::string& name, bool last) {
  if (name.empty() || !mv.characters.valid(rc.sourcenum)) return 0;
  const auto& names = mv.characters[rc.sourcenum].extranames;
  int found = 0;
  for (int k = 1; k <= 20; ++k) {
    if (lowercase(names[k]) != name) continue;
    found = k;
    if (!last) break;
  }
  return found;
}

bool hasfirstframe(const Rroomchar& rc, int animation) {
  if (!mv.characters.valid(rc.sourcenum)) return false;
  const Rframe& f = std::as_const(mv.characters[rc.sourcenum].frame).get()[animation][1];
  return !f.image1.empty() || !f.image2.empty();
}

bool isanimation(int a) { return a >= 1 && a <= 36; }

// The animation starts over at its first frame, whose script line is due.
void restart(Rroomchar& rc, int animation) {
  if (!isanimation(animation)) return;
  rc.anistep[animation] = 1;
  rc.anipos[animation] = 1;
  rc.doscriptline = true;
}

// A light value from a script: "+20" on 250 stays at full light.
Byte lightbyte(Byte current, const std::string& expr) {
  return static_cast<Byte>(std::clamp(strtoint(evaluatefrom(current, expr)), 0, 255));
}

// The first catalogue entry of a sound: its file name with the lower-cased
// extension, else empty. Entry 0 is a sound like any other.
std::string soundfile(const std::string& sound) {
  if (sound.empty()) return {};
  const long last = std::min<long>(mv.soundcount, maxmediaentries - 1);
  for (long j = 0; j <= last; ++j)
    if (mv.soundpool.name[j] == sound) return sound + "." + lowercase(mv.soundpool.endung[j]);
  return {};
}

}  // namespace

void cmd_setchar(const Command& c) {
  const int k = commandchar(c, 1);
  if (k < 0) return;
  Rroomchar& rc = mv.roomchars[k];
  std::string anim = c.name(2);
  if (int extra = extranumber(rc, anim, false)) anim = inttostr(extra);

  int animation = 0;
  if (anim.size() < 3) {
    animation = strtoint(evaluatefrom(0, anim)) + 16;
    if (!isanimation(animation)) {
      refuse(c, "animation " + inttostr(animation) + " is not 1..36");
      return;
    }
    if (!hasfirstframe(rc, animation)) return;
  }

  // The queue is read first, so that a bad entry changes nothing.
  Arr<Byte, 1, 10> queue = rc.zustandspeicher;
  for (int place = 1; place <= 10; ++place) {
    std::string entry = lowercase(c.field(place + 2));
    if (entry.empty()) continue;
    if (int extra = extranumber(rc, entry, true)) entry = inttostr(extra);
    if (entry.size() >= 3) continue;
    int queued = 0;
    try {
      queued = strtoint(entry) + 16;
    } catch (const ConvertError&) {
    }
    if (!isanimation(queued)) {
      refuse(c, "queued animation " + entry + " gives no animation 1..36");
      return;
    }
    queue[place] = static_cast<Byte>(queued);
  }

  if (rc.aktionbackup == 0) rc.aktionbackup = rc.aktion;
  if (animation != 0) rc.aktion = animation;
  restart(rc, rc.aktion);
  rc.zustandspeicher = queue;
}

void cmd_switchchar(const Command& c) {
  const int a = commandchar(c, 1);
  const int b = commandchar(c, 2);
  if (a < 0 || b < 0 || a == b) return;
  Rroomchar& x = mv.roomchars[a];
  Rroomchar& y = mv.roomchars[b];
  swapinventories(x, y);
  std::swap(x.iswhere, y.iswhere);
  std::swap(x.charzoom_ist, y.charzoom_ist);
  std::swap(x.charzoom_soll, y.charzoom_soll);
  std::swap(x.aktion, y.aktion);
  std::swap(x.startdirection, y.startdirection);
  std::swap(x.zoom, y.zoom);
  std::swap(x.position, y.position);
  std::swap(x.lightist, y.lightist);
  std::swap(x.lightsoll, y.lightsoll);
  std::swap(x.lastpos, y.lastpos);
  std::swap(x.walkto, y.walkto);
  // Each now stands where the other planned from.
  x.lastwalkto = y.lastwalkto = {99, 99};
  if (mv.focuschar == x.instance)
    mv.focuschar = y.instance;
  else if (mv.focuschar == y.instance)
    mv.focuschar = x.instance;
}

void cmd_linkchar(const Command& c) {
  const int k = commandchar(c, 1, maxroomchars);
  if (k < 0) return;
  Rroomchar& rc = mv.roomchars[k];
  const std::string object = c.name(2);
  if (object.empty()) return;
  for (int r = 1; r <= maxrooms; ++r) {
    const Rroom& room = mv.rooms[r];
    if (room.name.empty() || !room.objekt.allocated()) continue;
    for (const Rroomobj& o : std::as_const(room.objekt).get()) {
      if (o.instance != object) continue;
      rc.islinked = true;
      rc.linkedto = object;
      rc.linkx = roundtoint(o.position.x);
      rc.linky = roundtoint(o.position.y);
    }
  }
}

void cmd_unlinkchar(const Command& c) {
  const int k = commandchar(c, 1, maxroomchars);
  if (k < 0) return;
  Rroomchar& rc = mv.roomchars[k];
  rc.islinked = false;
  const double cs = charcellsize(rc);
  if (cs <= 0) return;
  // Its present cell, so that it does not walk back to where the link began.
  rc.walkto = {roundtoint((cs / 2 + rc.position.x) / cs),
               roundtoint((cs / 2 + rc.position.y) / cs)};
  rc.walkrest = {};
}

void cmd_charzoom(const Command& c) {
  const int k = commandchar(c, 1);
  if (k < 0) return;
  Rroomchar& rc = mv.roomchars[k];
  const int zoom = strtoint(evaluatefrom(rc.charzoom_soll, c.field(2)));
  if (zoom < 0 || zoom > maxcharzoom) {
    refuse(c, "zoom " + inttostr(zoom) + " is not 0..1000");
    return;
  }
  rc.charzoom_soll = zoom;
  if (lowercase(c.field(3)) != "fade") rc.charzoom_ist = zoom;
}

void cmd_stopzooming(const Command& c) {
  const int k = commandchar(c, 1);
  if (k < 0) return;
  mv.roomchars[k].stopzoom = c.field(2) != "false";
}

void cmd_setcharlight(const Command& c) {
  const int k = commandchar(c, 1);
  if (k < 0) return;
  Rroomchar& rc = mv.roomchars[k];
  Arr<Byte, 1, 3> light;
  for (int n = 1; n <= 3; ++n) light[n] = lightbyte(rc.lightsoll[n], c.field(n + 1));
  rc.lightsoll = light;
  const std::string fade = lowercase(c.field(5));
  if (fade != "fade" && fade != "true") rc.lightist = light;
}

void cmd_runspeed(const Command& c) {
  const int percent = std::clamp(strtoint(expandvars(c.field(1), false)), 50, 300);
  mv.runfactor = percent / 100.0;
}

void cmd_setfocus(const Command& c) {
  const std::string name = c.name(1);
  if (name != "none" && name != "last" && roomcharslot(name, maxroomchars) < 0) return;
  const std::string previous = mv.lastfocuschar;
  mv.lastfocuschar = mv.focuschar;
  if (name == "none")
    mv.focuschar = "\"none\"";
  else if (name == "last")
    mv.focuschar = previous;
  else
    mv.focuschar = name;
  mv.pendinghandler.clear();
  mv.pendingwalkto.x = -1;
  mv.pendingwalkto.y = -1;
}

void cmd_loadchar(const Command& c) {
  // The name is taken as it stands: "self" here is no one.
  const int k = roomcharslot(c.name(1), 127);
  if (k < 0) return;
  const int loaded = loadedcharindex(k);
  if (loaded >= 0 && loaded < static_cast<int>(mv.loadedcharstates.size()))
    mv.loadedcharstates[static_cast<std::size_t>(loaded)] = "0";
  else if (loaded < 0)
    loadcharimages(k);
}

void cmd_setwalksound(const Command& c) {
  const int k = commandchar(c, 1);
  if (k < 0) return;
  Rroomchar& rc = mv.roomchars[k];
  rc.walksound_name = c.name(2);
  rc.walksound_on = true;
  const std::string file = soundfile(rc.walksound_name);
  if (file.empty()) {
    rc.walksound_on = false;
    return;
  }
  if (!issafename(file) || file.find_first_of("*?") != std::string::npos) {
    refuse(c, "sound " + file + " is not a plain file name");
    rc.walksound_on = false;
    return;
  }
  if (!inworkfolder(file)) {
    extractmembers("sfx.dat", {file});
    mv.extractedsounds.push_back(rc.walksound_name);
    if (!inworkfolder(file)) {
      rc.walksound_on = false;
      return;
    }
  }
  // A file that cannot be decoded leaves no stream to play.
  if (!openwalksound(rc, safepath(mv.temppath, file))) {
    rc.walksound_on = false;
    return;
  }
  setwalksoundeffect(rc, mv.defaultdsp);
  audio::channelsetattribute(rc.walksound, audio::attribfreq,
                             static_cast<float>(scaledrate(rc.walksound_freq)));
  rc.iswalking = false;
}

void cmd_jiggle(const Command& c) {
  mv.jiggletime = secondstoticks(c.field(1));
  int strength = strtoint(evaluatefrom(mv.jigglestrength, c.field(2)));
  if (strength == 0) strength = 10;
  strength = std::clamp(strength, 1, 50);
  mv.jigglestrength = strength;
  mv.shakex = randomint(2) == 0 ? strength : -strength;
  mv.shakey = strength;
}

void cmd_turnitoff(const Command&) {
  // The keyword has no effect.
}

}  // namespace qv
