// Character movement commands: walkto and runto set the target cell the
// per-tick walking heads for; stepto, follow, lookto and beamto.
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "gamedata/errors.h"
#include "gamedata/expressions.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "script/characterargs.h"
#include "script/commandcontext.h"
#include "script/commandexecutor.h"
#include "script/commands.h"

namespace qv {

namespace {

// (99, 99) is no cell a target can hold, so the next walk step plans afresh: a
// plan made from another cell or for an earlier walk is never reused.
constexpr TPoint replan{99, 99};

bool canwalk(const Rroomchar& rc) { return rc.moveable && !rc.islinked; }

bool blockedcell(const Rroom& room, int x, int y) {
  return std::as_const(room.walkmap).get()[x][y].blocked != 0;
}

// A walk makes its source wait (-1) until the walking releases the flag the
// character carries for that source. The event queue outside cutscenes and
// text scenes never waits.
void waitforwalk(Rroomchar& rc) {
  const bool cutsceneline =
      mv.cutmode.incutscene && !mv.infunction && !mv.inloop1 && !mv.inloop2 && !mv.inmainscript;
  if (cutsceneline || mv.textmode.intextscene) {
    mv.waitcount = -1;
    rc.dowait = true;
  }
  if (mv.infunction) {
    if (mv.functionslots.valid(mv.currentfunction)) {
      mv.functionslots[mv.currentfunction].warten = -1;
      rc.dowait5[mv.currentfunction] = true;
    }
    return;
  }
  if (mv.inloop1) {
    mv.waitloop1 = -1;
    rc.dowait2 = true;
  } else if (mv.inloop2) {
    mv.waitloop2 = -1;
    rc.dowait3 = true;
  } else if (mv.inmainscript) {
    mv.waitmainscript = -1;
    rc.dowait4 = true;
  }
}

// A new walk forgets what the last one left: the overshoot, running, queued
// animations and the special animation to return to.
void startwalk(Rroomchar& rc, TPoint target, bool running) {
  rc.walkto = target;
  rc.lastwalkto = replan;
  rc.walkrest = {};
  rc.isrunning = running;
  rc.zustandspeicher.fill(0);
  if (rc.aktionbackup > 0) rc.aktionbackup = 0;
}

// A direction 1..4 from a script; 0 with a message for any other number.
int direction(const Command& c, const std::string& text) {
  int d = 0;
  try {
    d = strtoint(text);
  } catch (const ConvertError&) {
  }
  if (d >= 1 && d <= 4) return d;
  refuse(c, "direction " + text + " is not 1..4");
  return 0;
}

}  // namespace

void cmd_walkto(const Command& c) {
  const int k = commandchar(c, 1);
  if (k < 0) return;
  Rroomchar& rc = mv.roomchars[k];
  if (!canwalk(rc)) return;
  const double cs = charcellsize(rc);
  if (cs <= 0) return;  // no walk-map geometry before the settings are read
  const TPoint cell = cellof(rc, cs);
  TPoint target{strtoint(evaluatefrom(cell.x, c.field(2))),
                strtoint(evaluatefrom(cell.y, c.field(3)))};
  if (target.x > walkmapwidth) target.x = walkmapwidth;
  if (target.y > walkmapheight) target.y = walkmapheight;

  // Only a field from "1" to "4" in text order is meant as a facing; others
  // ("dontwait", empty) are skipped without a word.
  const std::string facing = expandvars(c.field(4), false);
  int lookto = 0;
  if (facing >= "1" && facing <= "4") lookto = direction(c, facing);

  // A walk to the cell the character stands on arrives at once: its cell script
  // runs as if the cell had just been entered (a click on a door whose threshold
  // he already stands on must lead through it). Not from that cell script
  // itself, which would then run again on every tick.
  if (target == cell && rc.walkpixel == TPoint2{} && mv.contextchar == -1) rc.lastpos = {};
  startwalk(rc, target, c.lower.starts_with("runto"));
  if (lookto != 0) rc.lookto = lookto;
  if (c.field(4) != "dontwait" && c.field(5) != "dontwait") waitforwalk(rc);
}

void cmd_stepto(const Command& c) {
  const int k = commandchar(c, 1);
  if (k < 0 || !canwalk(mv.roomchars[k])) return;
  // The walk one cell on: its offsets and the facing it ends in.
  struct Step {
    std::string_view word;
    const char* dx;
    const char* dy;
    const char* facing;
  };
  static constexpr Step steps[] = {
      {"right", "+1", "+0", "3"}, {"left", "-1", "+0", "4"}, {"down", "+0", "+1", "1"}, {"up", "+0", "-1", "2"}};
  const std::string way = lowercase(c.field(2));
  for (const Step& step : steps)
    if (way == step.word) {
      runcommand(cmd_walkto, "walkto", {mv.roomchars[k].instance, step.dx, step.dy, step.facing});
      return;
    }
  refuse(c, "no direction " + way);
}

void cmd_follow(const Command& c) {
  const int t = commandchar(c, 2);
  if (t < 0) return;
  const Rroomchar& target = mv.roomchars[t];
  const int r = roomnamed(target.iswhere);
  const double cs = roomcellsize(r);
  if (r < 0 || cs <= 0) return;
  const Rroom& room = mv.rooms[r];

  auto& pg = mv.pathgrid;
  for (int x = 0; x <= walkmapwidth + 1; ++x) pg[x][0] = pg[x][walkmapheight + 1] = true;
  for (int y = 0; y <= walkmapheight + 1; ++y) pg[0][y] = pg[walkmapwidth + 1][y] = true;
  for (int x = 1; x <= walkmapwidth; ++x)
    for (int y = 1; y <= walkmapheight; ++y) pg[x][y] = blockedcell(room, x, y);

  const int f = commandchar(c, 1);
  if (f < 0 || !canwalk(mv.roomchars[f])) return;
  Rroomchar& follower = mv.roomchars[f];

  auto block = [&](int x, int y) {
    if (pg.valid(x) && pg[x].valid(y)) pg[x][y] = true;
  };
  for (int j = 1; j <= 127; ++j) {
    const Rroomchar& o = mv.roomchars[j];
    if (j == f || j == t || o.instance.empty() || o.iswhere != target.iswhere) continue;
    const TPoint p = cellof(o, cs);
    if (room.doppelwalkmap) {
      for (int x = p.x - 3; x <= p.x + 3; ++x) block(x, p.y);
      for (int x = p.x - 2; x <= p.x + 2; ++x) block(x, p.y - 1), block(x, p.y + 1);
    } else {
      for (int x = p.x - 1; x <= p.x + 1; ++x) block(x, p.y);
    }
  }
  if (follower.iswhere != target.iswhere) return;

  // The nearest free cell beside the target, on the follower's side first.
  const TPoint tc = cellof(target, cs);
  const int b = room.doppelwalkmap ? 6 : 3;
  const bool fromleft = tc.x > follower.position.x / cs + 1;
  // Cells beyond the frame are not part of the rebuilt grid: never a place to go.
  auto isfree = [&](TPoint p) { return onwalkmap(p.x, p.y) && !pg[p.x][p.y]; };
  bool found = false;
  TPoint cell;
  for (int d = 1; d <= 7 && !found; ++d) {
    const TPoint left{tc.x - b - d, tc.y}, right{tc.x + b + d, tc.y};
    const TPoint above{tc.x, tc.y - d - 1}, below{tc.x, tc.y + d + 1};
    const TPoint order[4] = {fromleft ? left : right, fromleft ? above : below,
                             fromleft ? right : left, fromleft ? below : above};
    for (const TPoint& p : order)
      if (isfree(p)) {
        cell = p;
        found = true;
        break;
      }
  }
  if (found) {
    startwalk(follower, cell, false);
    follower.lookbackup = "lookto (" + follower.instance + " ;" + target.instance + ")";
  }
  if (c.field(3) != "dontwait") waitforwalk(follower);
}

void cmd_lookto(const Command& c) {
  const int k = commandchar(c, 1);
  if (k < 0) return;
  Rroomchar& rc = mv.roomchars[k];
  std::string towards = c.name(2);
  if (towards == "self") towards = mv.focuschar;
  if (towards == "\"none\"") return;

  int dir = 0;
  if (towards.size() == 1 && towards[0] >= '1' && towards[0] <= '4') {
    dir = towards[0] - '0';
  } else {
    const int t = roomcharslot(towards, 127);
    if (t < 0) {
      if (!towards.empty() && towards.find_first_not_of("0123456789") == std::string::npos)
        refuse(c, "direction " + towards + " is not 1..4");
      return;
    }
    const Rroomchar& other = mv.roomchars[t];
    if (other.iswhere != rc.iswhere) return;
    const double cs = charcellsize(rc);
    if (cs <= 0) return;
    const TPoint tc = cellof(other, cs);
    const double fx = rc.position.x / cs + 1;
    const double fy = rc.position.y / cs + 1;
    const double dx = std::abs(tc.x - fx);
    const double dy = std::abs(tc.y - fy);
    if (dx >= dy)
      dir = tc.x >= fx ? 3 : 4;
    else
      dir = tc.y >= fy ? 1 : 2;
  }

  rc.startdirection = static_cast<Byte>(dir);
  if (rc.aktionbackup != 0) {
    // The animation to return to faces the new way too; left is drawn as right.
    const int side = dir == 4 ? 3 : dir;
    const int back = rc.aktionbackup;
    if ((back >= 1 && back <= 3) || back == 33) rc.aktionbackup = side;
    if ((back >= 4 && back <= 6) || back == 34) rc.aktionbackup = side + 3;
  }
}

void cmd_beamto(const Command& c) {
  const int k = commandchar(c, 1);
  if (k < 0) return;
  Rroomchar& rc = mv.roomchars[k];
  const int r = roomnamed(c.name(2));
  if (r < 0) return;
  const double here = charcellsize(rc);
  const double cs = roomcellsize(r);
  if (here <= 0 || cs <= 0) return;
  const TPoint cell = cellof(rc, here);
  const int x = strtoint(evaluatefrom(cell.x, c.field(3)));
  const int y = strtoint(evaluatefrom(cell.y, c.field(4)));
  if (!onwalkmap(x, y)) {
    refuse(c, "cell " + inttostr(x) + "/" + inttostr(y) + " is not on the walk map");
    return;
  }
  const std::string facing = expandvars(c.field(5), false);
  const int dir = facing.empty() ? 0 : direction(c, facing);

  const Rroom& room = mv.rooms[r];
  if (blockedcell(room, x, y)) return;
  for (int j = 1; j <= 127; ++j) {
    const Rroomchar& o = mv.roomchars[j];
    if (o.instance.empty() || o.iswhere != room.name) continue;
    if (mv.characters.valid(o.sourcenum) && mv.characters[o.sourcenum].ghost) continue;
    const TPoint p = cellof(o, cs);
    if (p.y == y && std::abs(p.x - x) <= 1) return;
  }

  rc.iswhere = room.name;
  rc.position = {static_cast<float>(roundhalfeven(x * cs - cs / 2)),
                 static_cast<float>(roundhalfeven(y * cs - cs / 2))};
  rc.walkto = {x, y};
  rc.lastwalkto = replan;
  rc.zustandspeicher.fill(0);
  if (rc.aktionbackup > 0) rc.aktion = rc.aktionbackup;
  rc.aktionbackup = 0;
  rc.lastpos = {x, y};  // arriving fires no cell script
  rc.walkpixel = {};
  rc.nextstep = {};
  if (dir != 0) {
    rc.startdirection = static_cast<Byte>(dir);
    rc.lookto = 999;
  }
  mv.waitcount = 1;
}

}  // namespace qv
