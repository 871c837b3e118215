// Per-tick walking and animation of room characters, items, particles and placed objects.
// Statements run from here (frame lines, bored animations, turns after a follow)
// may change any table, so every record is looked up again after one ran.
#include "gameloop/walking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/random.h"
#include "gameloop/mirroranimation.h"
#include "gameloop/walkcells.h"
#include "gameloop/walkstep.h"
#include "media/walksounds.h"
#include "script/commandexecutor.h"
#include "script/commands.h"

namespace qv {

namespace {

constexpr int lastwalker = 127;  // characters above this slot neither walk nor animate
// lookto value for no look turn pending.
constexpr int nodirection = 999;
// Ticks spent at the in-between facing of a reversal.
constexpr int turnticks = 3;
// Restart value of the boredom countdown; a random extra below 250 is added after an idle
// animation.
constexpr int boredpause = 1000;
// Values of startdirection and lookto; chooseanimation turns 1..3 into standing actions 1..3 and
// walking actions 4..6.
enum Facing { facedown = 1, faceup = 2, faceright = 3, faceleft = 4 };

// Null when sourcenum is outside the character table; each caller checks.
const Rcharacter* chartype(const Rroomchar& rc) {
  const MainVars& c = mv;
  return c.characters.valid(rc.sourcenum) ? &c.characters[rc.sourcenum] : nullptr;
}

// An animation counts as present when its first frame has either image.
bool hasfirstimage(const Rcharacter& type, int anim) {
  const auto& frames = type.frame.get();
  if (!frames.valid(anim)) return false;
  const Rframe& first = frames[anim][1];
  return !first.image1.empty() || !first.image2.empty();
}

// Standing actions 1..3 and 33, and their talking forms 7..9 and 35 that talk gives them.
bool standing(int anim) {
  return (anim >= 1 && anim <= 3) || (anim >= 7 && anim <= 9) || anim == 33 || anim == 35;
}

// runspeed sets 0.5..3.0; a game that never set it runs at walking speed
// instead of standing still.
double runfactor() { return mv.runfactor > 0 ? mv.runfactor : 1.0; }

// NaN gives 0; the clamp keeps the rounded value inside int.
int roundclamped(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(roundhalfeven(std::clamp(v, -1.0e9, 1.0e9)));
}

// A character is in a room when iswhere equals the room's name.
bool inroom(const Rroomchar& rc, int room) {
  const MainVars& c = mv;
  return c.rooms.valid(room) && rc.iswhere == c.rooms[room].name;
}

bool roomshown() { return mv.currentroom >= 1 && mv.rooms.valid(mv.currentroom); }

// ---- Room characters ----------------------------------------------------------

// The character rides along with the placed object it is linked to.
void ridealong(Rroomchar& rc) {
  const MainVars& c = mv;
  for (int r = 1; r <= maxrooms; ++r) {
    const Rroom& room = c.rooms[r];
    if (room.name.empty() || !room.objekt.allocated()) continue;
    const auto& objects = room.objekt.get();
    for (int k = 1; k <= 100; ++k) {
      const Rroomobj& o = objects[k];
      if (o.instance.empty() || o.instance != rc.linkedto) continue;
      const int ox = roundclamped(o.position.x), oy = roundclamped(o.position.y);
      if (ox != rc.linkx) {
        rc.position.x += static_cast<float>(ox - rc.linkx);
        rc.linkx = ox;
      }
      if (oy != rc.linky) {
        rc.position.y += static_cast<float>(oy - rc.linky);
        rc.linky = oy;
      }
    }
  }
}

// Pixels per tick that the shown step moves; infinite where the type gives no
// usable speed, so that the character arrives at once rather than never.
double stepspeed(const Rroomchar& rc, const Rcharacter* type, int room) {
  // Cell size 8, walkspeed 4, zoom 1 gives 2 pixels a tick; a doubled walk map doubles it and
  // running multiplies by runfactor. Walkspeed 0 or no type ends as infinity.
  double s = type ? mv.curcellsize / (type->walkspeed / rc.zoom) : 0;
  if (mv.rooms.valid(room) && mv.rooms[room].doppelwalkmap) s *= 2;
  if (rc.isrunning) s *= runfactor();
  if (!std::isfinite(s) || !(s > 0)) return std::numeric_limits<double>::infinity();
  return s;
}

// The shown part of the step shrinks toward 0; what it would have passed 0 by
// is carried into the next step.
void showstep(float& pixel, float& rest, double s) {
  if (pixel == 0) return;
  if (std::isinf(s)) {
    pixel = 0;
    rest = 0;
    return;
  }
  // Pixel 5 at speed 2 leaves 3; pixel 1 gives -1, which passed 0, so pixel becomes 0 and rest -1.
  const double v = pixel < 0 ? pixel + s : pixel - s;
  if ((pixel < 0 && v > 0) || (pixel > 0 && v < 0)) {
    pixel = 0;
    rest = static_cast<float>(v);
  } else {
    pixel = static_cast<float>(v);
  }
}

// Facing `from`, the character first turns to `via` and waits; else it faces
// `to`. True when it faces `to`.
bool turn(Rroomchar& rc, int from, int via, int to) {
  // The delay set here holds the in-between facing for several calls before `to` is reached.
  if (rc.startdirection == from) {
    rc.startdirection = static_cast<Byte>(via);
    rc.turndelay = turnticks;
    return false;
  }
  rc.startdirection = static_cast<Byte>(to);
  return true;
}

// Turns toward the last step; a reversal passes through a side view.
void turnbystep(Rroomchar& rc) {
  // Horizontal steps win over vertical ones. Facing left, a step right faces down first; counting
  // the delay down from 3 here, the fourth call faces right.
  if (rc.turndelay == 0) {
    const int nx = rc.nextstep.x, ny = rc.nextstep.y;
    if (nx > 0)
      turn(rc, faceleft, facedown, faceright);
    else if (nx < 0)
      turn(rc, faceright, faceup, faceleft);
    else if (ny >= nx && ny > 0)
      turn(rc, faceup, faceleft, facedown);
    else if (ny <= nx && ny < 0)
      turn(rc, facedown, faceright, faceup);
  }
  if (rc.turndelay > 0) --rc.turndelay;
}

// Runs only on entering a new cell; the shown room's walk-map cell queues its script lines between
// c1(i) and c2(i).
void cellscript(int i, Rroomchar& rc, TPoint cell) {
  if (cell == rc.lastpos) return;
  rc.lastpos = cell;
  if (cell.x < 1 || cell.x > walkmapwidth || cell.y < 1 || cell.y > walkmapheight || !roomshown())
    return;
  const MainVars& c = mv;
  const Rwalkcell& wc = c.rooms[c.currentroom].walkmap.get()[cell.x][cell.y];
  if (!wc.scriptflag) return;
  const std::string n = inttostr(i);
  mv.enterexitqueue.push_back("c1(" + n + ")");
  for (const std::string& line : wc.script.get()) mv.enterexitqueue.push_back(line);
  mv.enterexitqueue.push_back("c2(" + n + ")");
}

// The position jumps a whole cell at once, while pixel holds how far the shown place still lags
// behind it, plus the carried rest: step 1, cell size 8, rest -1 moves 8 and leaves pixel 7.
void moveaxis(float& position, float& pixel, float& rest, int step, double cs, int& aktionbackup) {
  if (step == 0) {
    rest = 0;
    return;
  }
  const auto distance = static_cast<float>(step * cs);
  position += distance;
  pixel = distance + rest;
  rest = 0;
  if (aktionbackup > 0) aktionbackup = 0;
}

void takestep(int i, Rroomchar& rc) {
  const double cs = mv.curcellsize;
  TPoint step;
  // The step is planned from the cell of the position, which a finished shown step has reached.
  walkstep(i, pixelcell(rc.position.x, cs), pixelcell(rc.position.y, cs), step, rc.walkto);
  rc.nextstep = step;
  moveaxis(rc.position.x, rc.walkpixel.x, rc.walkrest.x, step.x, cs, rc.aktionbackup);
  moveaxis(rc.position.y, rc.walkpixel.y, rc.walkrest.y, step.y, cs, rc.aktionbackup);
  // A zero step ends running.
  if (step == TPoint{}) rc.isrunning = false;
}

void chooseanimation(Rroomchar& rc, const Rcharacter* type, bool moving) {
  // While a saved action is kept, the current action stays unless it is 13 or 14.
  if (rc.aktionbackup != 0 && rc.aktion != 13 && rc.aktion != 14) return;
  const bool useleft = type && type->useleft;
  const int d = rc.startdirection;
  // Facing left uses 34 and 33 only for types with useleft, else 6 and 3.
  if (moving && rc.moveable && !rc.islinked) {
    if (d >= facedown && d <= faceright) rc.aktion = d + 3;
    if (d == faceleft) rc.aktion = useleft ? 34 : 6;
  } else if (!((rc.aktion == 13 || rc.aktion == 14) && rc.aktionbackup != 0)) {
    if (d >= facedown && d <= faceright) rc.aktion = d;
    if (d == faceleft) rc.aktion = useleft ? 33 : 3;
  }
}

// The walk sound starts or stops only when moving changes.
void walksoundstep(Rroomchar& rc, bool moving) {
  if (!rc.walksound_on || !rc.moveable) return;
  if (moving && !rc.iswalking) {
    startwalksound(rc);
    rc.iswalking = true;
  } else if (!moving && rc.iswalking) {
    stopwalksound(rc);
    rc.iswalking = false;
  }
}

void talk(Rroomchar& rc, const Rcharacter* type) {
  // While speaking, a standing or walking action switches to its talking form six higher, or 35 or
  // 36 for a useleft type facing left, only if that form has a first image.
  if (rc.speaktime <= 0 || !type || rc.aktion < 0 || rc.aktion > 36) return;
  int t = rc.aktion + 6;
  if (type->useleft && rc.startdirection == faceleft) t = rc.aktion == 33 ? 35 : 36;
  if (hasfirstimage(*type, t)) rc.aktion = t;
}

void boredom(Rroomchar& rc) {
  // Cutscenes, text scenes and fades hold the countdown at its restart value.
  if (mv.cutmode.incutscene || mv.textmode.intextscene || mv.fadestate != FadeState::voll)
    rc.boredcount1 = boredpause;
  // Only actions below 4 count it down.
  if (rc.aktion < 4) --rc.boredcount1;
  if (rc.hasbored && rc.boredcount1 == 1) rc.lookto = facedown;
  const bool bored = rc.boredcount1 == 0 && rc.lookto == nodirection;
  if (bored) {
    // Every fifth idle animation uses -2, the rest -3.
    runcommand(cmd_setchar, "setchar", {rc.instance, rc.boredcount2 % 5 == 0 ? "-2" : "-3"});
    ++rc.boredcount2;
  }
  if (bored || rc.aktion > 3) rc.boredcount1 = boredpause + randomint(250);
}

void runlookbackup(Rroomchar& rc) {
  // The saved statement runs once the character stands with no turn pending, then is cleared.
  if (rc.turndelay != 0 || !standing(rc.aktion) || rc.lookbackup.empty()) return;
  const std::string statement = rc.lookbackup;
  docommand(statement);
  rc.lookbackup.clear();
}

void lookturn(Rroomchar& rc) {
  if (rc.turndelay != 0 || !standing(rc.aktion)) return;
  bool done = false;
  // The same reversal rule as turnbystep; lookto is cleared only once the wanted facing is
  // reached.
  switch (rc.lookto) {
    case facedown: done = turn(rc, faceup, faceleft, facedown); break;
    case faceup: done = turn(rc, facedown, faceright, faceup); break;
    case faceright: done = turn(rc, faceleft, faceup, faceright); break;
    case faceleft: done = turn(rc, faceright, facedown, faceleft); break;
    default: return;
  }
  if (done) rc.lookto = nodirection;
}

void release(int& wait, bool& flag) {
  // A wait of -1 with this character's flag set is released to 0.
  if (wait == -1 && flag) {
    wait = 0;
    flag = false;
  }
}

void releasewaits(Rroomchar& rc) {
  // Waits are released only while standing with no look turn left.
  if (!standing(rc.aktion) || rc.lookto != nodirection) return;
  release(mv.waitcount, rc.dowait);
  release(mv.waitmainscript, rc.dowait4);
  release(mv.waitloop1, rc.dowait2);
  release(mv.waitloop2, rc.dowait3);
  for (int k = 1; k <= maxfunctions; ++k) release(mv.functionslots[k].warten, rc.dowait5[k]);
}

void characterstep(int i) {
  Rroomchar& rc = mv.roomchars[i];
  const int room = roomnamed(rc.iswhere);
  // curcellsize is shared, so it is set from this character's room before any step uses it.
  if (room >= 1) mv.curcellsize = roomcellsize(room);
  if (rc.islinked) ridealong(rc);
  // Zoom moves by 1 a tick toward charzoom_soll.
  if (rc.charzoom_ist < rc.charzoom_soll) ++rc.charzoom_ist;
  if (rc.charzoom_ist > rc.charzoom_soll) --rc.charzoom_ist;

  const Rcharacter* type = chartype(rc);
  const double s = stepspeed(rc, type, room);
  showstep(rc.walkpixel.x, rc.walkrest.x, s);
  showstep(rc.walkpixel.y, rc.walkrest.y, s);
  turnbystep(rc);

  const double cs = mv.curcellsize;
  // The cell of the shown place (position minus the lag), not of the position, which already
  // jumped.
  const TPoint cell{pixelcell(rc.position.x - rc.walkpixel.x, cs),
                    pixelcell(rc.position.y - rc.walkpixel.y, cs)};
  cellscript(i, rc, cell);
  // A new step starts only after the shown one has finished.
  if (rc.moveable && !rc.islinked && rc.walkpixel == TPoint2{}) takestep(i, rc);

  // Still moving while a shown lag remains or the shown cell is not the walk target.
  const bool moving = rc.walkpixel != TPoint2{} || cell != rc.walkto;
  chooseanimation(rc, type, moving);
  walksoundstep(rc, moving);
  talk(rc, type);
  boredom(rc);
  runlookbackup(rc);
  lookturn(rc);
  releasewaits(rc);
}

// ---- Animation counters -------------------------------------------------------

enum class Advance { waiting, nextframe, ended };

// One tick of an animation: the tick counter runs up to the speed, then the
// frame moves on; past the last frame the animation has ended.
template <class Step, class Pos>
Advance advance(Step& step, Pos& pos, int speed, int frames) {
  // Speed 3 with 4 frames: three calls count the step up to 3, then each call moves one frame and
  // restarts the step at 1; at frame 4 it reports ended. The clamp lets a narrow step type reach
  // the speed.
  speed = std::min<int>(speed, std::numeric_limits<Step>::max());
  if (step < speed) {
    ++step;
    return Advance::waiting;
  }
  if (pos < frames) {
    ++pos;
    step = 1;
    return Advance::nextframe;
  }
  return Advance::ended;
}

template <class Step, class Pos>
void advancelooping(Step& step, Pos& pos, int speed, int frames) {
  // Looping animations restart at frame 1 instead of ending.
  if (advance(step, pos, speed, frames) == Advance::ended) step = pos = 1;
}

void endcharacteranimation(Rroomchar& rc, int a) {
  auto& queue = rc.zustandspeicher;
  // A queued action shifts the queue down by one and starts at frame 1; without one, the saved
  // action comes back. The ended animation's counters reset either way.
  if (queue[1] > 0) {
    const int q = queue[1];
    std::move(queue.begin() + 1, queue.end(), queue.begin());
    queue[queue.hi] = 0;
    if (rc.anistep.valid(q)) {
      rc.aktion = q;
      rc.anistep[q] = rc.anipos[q] = 1;
    }
  } else if (rc.aktionbackup > 0) {
    rc.aktion = rc.aktionbackup;
    rc.aktionbackup = 0;
  }
  rc.anistep[a] = rc.anipos[a] = 1;
  // Runs the frame line of the new or restarted action this tick.
  rc.doscriptline = true;
}

void animatecharacter(int i) {
  Rroomchar& rc = mv.roomchars[i];
  const Rcharacter* type = chartype(rc);
  const int a = rc.aktion;
  if (!type || !rc.anistep.valid(a)) return;
  int sp = type->animspeed[a];
  // Running speeds animation up: speed 6 at runfactor 2 gives 3.
  if (rc.isrunning) sp = roundclamped(sp / runfactor());
  switch (advance(rc.anistep[a], rc.anipos[a], sp, type->ani_count[a])) {
    case Advance::waiting: break;
    case Advance::nextframe: rc.doscriptline = true; break;
    case Advance::ended: endcharacteranimation(rc, a); break;
  }
  if (rc.doscriptline) {
    rc.doscriptline = false;
    const auto& frames = type->frame.get();
    const int pos = rc.anipos.valid(rc.aktion) ? rc.anipos[rc.aktion] : 0;
    // Frame lines run only for characters in the current room.
    if (inroom(rc, mv.currentroom) && frames[a].valid(pos)) {
      const std::string line = frames[a][pos].skriptzeile;
      if (!line.empty()) docommand(line);
    }
  }
  // Wall mirrors show another view of the character, which animates alongside.
  Rroomchar& after = mv.roomchars[i];
  // The record is taken again, since the frame line may have changed the table.
  const int m = charanimslot(a, after.sourcenum, after.speaktime);
  if (m != after.aktion && after.anistep.valid(m)) {
    const Rcharacter* mtype = chartype(after);
    if (mtype) advancelooping(after.anistep[m], after.anipos[m], sp, mtype->ani_count[m]);
  }
}

bool inshowninventory(const std::string& item) {
  const int n = mv.inventorynum;
  // Only inventories 1..5; the global ones without a focus character, else the focus character's.
  if (n < 1 || n > 5) return false;
  if (mv.focuschar == "\"none\"") return listindex(mv.inventories[n], item) >= 0;
  const int slot = roomcharslot(mv.focuschar, lastwalker);
  return slot >= 1 && listindex(mv.roomchars[slot].inventory[n], item) >= 0;
}

void enditemstate(RItem& it, int z) {
  auto& queue = it.zustand_speicher;
  const int q = queue[1];
  // A queued state 1..10 is taken and the queue shifts; otherwise the state stays.
  if (q >= 1 && q <= 10) {
    it.zustand = q;
    it.ani_step[q] = it.ani_pos[q] = 1;
    std::move(queue.begin() + 1, queue.end(), queue.begin());
    queue[queue.hi] = 0;
  }
  it.ani_step[z] = it.ani_pos[z] = 1;
  it.doscriptline = true;
}

void animateitem(int k) {
  RItem& it = mv.gameitems[k];
  const int z = it.zustand;
  if (it.name.empty() || z < 1 || z > 10) return;
  switch (advance(it.ani_step[z], it.ani_pos[z], it.animspeed[z], it.ani_count[z])) {
    case Advance::waiting: break;
    case Advance::nextframe: it.doscriptline = true; break;
    case Advance::ended: enditemstate(it, z); break;
  }
  if (!it.doscriptline) return;
  it.doscriptline = false;
  const int pos = it.ani_pos[it.zustand];
  // Frame lines of items sit in field 2 of frames 1..25, and run only while the item is in the
  // shown inventory.
  if (pos < 1 || pos > 25) return;
  const std::string line = it.frame.get()[it.zustand][pos][2];
  if (!line.empty() && inshowninventory(it.name)) docommand(line);
}

void animateparticles() {
  const MainVars& c = mv;
  for (Rparticle& p : mv.particles) {
    // Particles loop and run no frame lines.
    if (!p.active || !c.gameobjs.valid(p.objtype) || p.state < 1 || p.state > 10) continue;
    const Robj& type = c.gameobjs[p.objtype];
    advancelooping(p.anisteps[p.state], p.anipositions[p.state], type.animspeed[p.state],
                   type.ani_count[p.state]);
  }
}

enum class Panel { current, taskbar, sub, anywhere, coin };

bool interfacehidden() { return mv.cutmode.incutscene && mv.cuthideui; }

// Whether object frame lines run for a panel: the taskbar and anywhere room only while the
// interface shows, with no text scene or menu room over them.
bool linesrun(Panel panel) {
  switch (panel) {
    case Panel::current: return true;
    case Panel::taskbar:
      return !interfacehidden() && !mv.textmode.intextscene && mv.taskbarshown &&
             !mv.builtinmenu && !mv.menuroomopen;
    case Panel::sub: return mv.subroomopen;
    case Panel::anywhere:
      return !mv.anyroomname.empty() && !interfacehidden() && !mv.textmode.intextscene &&
             !mv.menuroomopen;
    case Panel::coin: return mv.coinroomopen;
  }
  return false;
}

void endobjectstate(Rroomobj& o, int z) {
  auto& queue = o.zustand_speicher;
  const int q = queue[1];
  // State 0 may be queued, leaving the object still; -1 fills the emptied end, so an empty queue
  // keeps the state.
  if (q >= 0 && q <= 10) {
    o.zustand = q;
    if (q > 0) o.ani_step[q] = o.ani_pos[q] = 1;
    std::move(queue.begin() + 1, queue.end(), queue.begin());
    queue[queue.hi] = -1;
  }
  o.ani_step[z] = o.ani_pos[z] = 1;
  o.doscriptline = true;
}

void animateobject(int room, int k, Panel panel) {
  Rroomobj& o = mv.rooms[room].objekt[k];
  const int z = o.zustand;
  const MainVars& c = mv;
  if (o.instance.empty() || z < 1 || z > 10 || !c.gameobjs.valid(o.sourcenum)) return;
  const Robj& type = c.gameobjs[o.sourcenum];
  switch (advance(o.ani_step[z], o.ani_pos[z], type.animspeed[z], type.ani_count[z])) {
    case Advance::waiting: break;
    case Advance::nextframe: o.doscriptline = true; break;
    case Advance::ended: endobjectstate(o, z); break;
  }
  if (!o.doscriptline) return;
  o.doscriptline = false;
  // The state may have become 0 when the animation ended.
  if (o.zustand < 1 || o.zustand > 10) return;
  const int pos = o.ani_pos[o.zustand];
  const auto& frames = type.frame.get()[o.zustand];
  if (!frames.valid(pos)) return;
  const std::string line = frames[pos].skriptzeile;
  if (!line.empty() && linesrun(panel)) docommand(line);
}

void animateobjects(int room, Panel panel) {
  if (room < 1 || !mv.rooms.valid(room)) return;
  // maxobj is clamped to the object table.
  const int last = std::clamp(mv.rooms[room].maxobj, 0, maxroomobjs);
  for (int k = 1; k <= last; ++k) {
    // Looked up each time: a frame line may have changed the room.
    if (!mv.rooms[room].objekt.allocated()) return;
    animateobject(room, k, panel);
  }
}

}  // namespace

void roomcharactersstep() {
  for (int i = 1; i <= lastwalker; ++i)
    if (!mv.roomchars[i].instance.empty()) characterstep(i);
}

// Characters first, then items, particles and the objects of each shown panel's room.
void animationsteps() {
  for (int i = 1; i <= lastwalker; ++i)
    if (!mv.roomchars[i].instance.empty()) animatecharacter(i);
  const int items = std::clamp(mv.itemcount, 0, maxitems);
  for (int k = 1; k <= items; ++k) animateitem(k);
  animateparticles();
  animateobjects(mv.currentroom, Panel::current);
  animateobjects(mv.taskbarroom, Panel::taskbar);
  animateobjects(mv.subroomindex, Panel::sub);
  animateobjects(mv.anyroom, Panel::anywhere);
  animateobjects(mv.coinroom, Panel::coin);
}

}  // namespace qv
