// Room object and room view commands: object states, moves, alpha and light,
// object groups, room light, scroll position and speed, and walk-map cells.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/expressions.h"
#include "gamedata/hostservices.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "script/commandcontext.h"
#include "script/commands.h"
#include "script/movesetup.h"

namespace qv {

namespace {

constexpr int maxobjects = 200;
constexpr int groupmembers = 20;
constexpr int nostate = -1;

int lastroom() { return std::clamp(mv.roomcount, 0, maxrooms); }

int lastobject(const Rroom& room) { return std::clamp(room.maxobj, 0, maxobjects); }

Rroom* namedroom(const std::string& name) {
  const int r = roomnamed(name);
  return r < 0 ? nullptr : &mv.rooms[r];
}

// One name an object command acts on: the object itself, or a group member
// with its offset from the group origin.
struct Target {
  std::string name;
  TPoint offset;
  bool member = false;
};

std::vector<Target> targets(const std::string& name) {
  if (name.empty()) return {};
  for (const RGroup& g : std::as_const(mv.objgroups)) {
    if (g.name != name) continue;
    std::vector<Target> members;
    for (int j = 1; j <= groupmembers && !g.objs[j].empty(); ++j)
      members.push_back({g.objs[j], g.objxy[j], true});
    return members;
  }
  return {{name, {}, false}};
}

// What an object scan does after one match.
enum class Go { nextobject, nextroom, stop };

// Calls f on the objects with that instance in every named room, in order, as
// long as f lets it go on; false when f ended the statement.
template <class F>
bool eachobject(const std::string& instance, F&& f) {
  if (instance.empty()) return true;
  for (int r = 1; r <= lastroom(); ++r) {
    Rroom& room = mv.rooms[r];
    if (room.name.empty() || !room.objekt.allocated()) continue;
    for (int o = 1; o <= lastobject(room); ++o) {
      if (std::as_const(room.objekt)[o].instance != instance) continue;
      const Go go = f(room.objekt[o]);
      if (go == Go::stop) return false;
      if (go == Go::nextroom) break;
    }
  }
  return true;
}

// The first object of each room under each name a name stands for (group
// members in order), until f returns false.
template <class F>
void eachtarget(const std::string& name, F&& f) {
  for (const Target& t : targets(name)) {
    const bool goon = eachobject(t.name, [&](Rroomobj& obj) {
      return f(obj, t) ? Go::nextroom : Go::stop;
    });
    if (!goon) return;
  }
}

int evaluatedfrom(double start, const std::string& field) {
  return strtoint(evaluatefrom(start, field));
}

bool validstate(int state) { return state >= 0 && state <= 10; }

void badstate(int state) {
  logline("Warning : object state " + inttostr(state) + " is out of range (0..10)");
}

bool fades(const std::string& field) {
  const std::string f = lowercase(field);
  return f == "fade" || f == "true";
}

// The states to follow the current one, from fields 3..12; while a cutscene is
// skipped the object takes each at once and so ends in the last.
void queuestates(const Command& c, Rroomobj& obj, bool skipping) {
  obj.zustand_speicher.fill(nostate);
  for (int field = 3; field <= 12; ++field) {
    const std::string text = c.field(field);
    if (text.empty()) continue;
    const int state = strtoint(calcexpr(text));
    if (!validstate(state)) {
      badstate(state);
      continue;
    }
    if (skipping)
      obj.zustand = state;
    else
      obj.zustand_speicher[field - 2] = static_cast<ShortInt>(state);
  }
}

void setchannels(Arr<int, 1, 3>& target, const Command& c, int first) {
  for (int ch = 1; ch <= 3; ++ch) target[ch] = evaluatedfrom(target[ch], c.field(first + ch - 1));
}

void setcell(Rroom& room, int x, int y, bool block) {
  if (x < 1 || x > walkmapwidth || y < 1 || y > walkmapheight) return;
  room.walkmap.edit()[x][y].blocked = block ? 1 : 0;
}

bool blocks(const std::string& field) {
  const std::string f = lowercase(field);
  return f == "false" || f == "0";
}

}  // namespace

void cmd_group(const Command& c) {
  const std::string name = c.name(1);
  if (name.empty()) return;
  int slot = std::max(groupslot(name), 0);
  for (int g = 1; g <= 25 && slot == 0; ++g)
    if (mv.objgroups[g].name.empty()) slot = g;
  RGroup& group = mv.objgroups[slot == 0 ? 1 : slot];
  group.name = name;
  group.objs.fill(std::string());
  group.objxy.fill(TPoint{9999, 9999});

  TPoint origin{9999, 9999};
  for (int j = 1; j <= groupmembers; ++j) {
    const std::string member = c.name(j + 1);
    if (member.empty()) break;
    group.objs[j] = member;
    eachobject(member, [&](Rroomobj& obj) {
      const TPoint at{roundtoint(obj.position.x), roundtoint(obj.position.y)};
      origin = {std::min(origin.x, at.x), std::min(origin.y, at.y)};
      group.objxy[j] = at;
      return Go::nextroom;
    });
  }
  for (TPoint& xy : group.objxy) xy = {xy.x - origin.x, xy.y - origin.y};
}

void cmd_setobj(const Command& c) {
  const bool skipping = skippingcutscene();
  const bool removal = trimblanks(expandvars(c.field(2), false)) == "-1";
  for (const Target& t : targets(c.name(1))) {
    // A state goes to the first match of each room; a removal to every match.
    const bool goon = eachobject(t.name, [&](Rroomobj& obj) {
      // "-1" as written removes, although as a relative form it would
      // lower the state by one.
      const int state = removal ? -1 : evaluatedfrom(obj.zustand, c.field(2));
      if (state == -1) {
        obj.instance.clear();
        return Go::nextobject;
      }
      if (!validstate(state)) {
        badstate(state);
        return Go::stop;
      }
      obj.inst_zustand = -1;
      obj.ani_step.fill(1);
      obj.ani_pos.fill(1);
      obj.doscriptline = true;
      obj.zustand = state;
      queuestates(c, obj, skipping);
      return Go::nextroom;
    });
    if (!goon) return;
  }
}

void cmd_instobj(const Command& c) {
  if (skippingcutscene()) return;
  eachobject(c.name(1), [&](Rroomobj& obj) {
    const int state = evaluatedfrom(obj.zustand, c.field(2));
    if (!validstate(state)) {
      badstate(state);
      return Go::stop;
    }
    if (obj.inst_zustand == -1) obj.inst_zustand = obj.zustand;
    obj.zustand = state;
    queuestates(c, obj, false);
    return Go::nextobject;
  });
}

void cmd_moveobj(const Command& c) {
  const bool wait = lowercase(c.field(5)) == "wait" && !skippingcutscene();
  const std::string fx = c.field(2);
  const std::string fy = c.field(3);
  const auto relative = [](const std::string& f) { return f.starts_with('+') || f.starts_with('-'); };
  eachtarget(c.name(1), [&](Rroomobj& obj, const Target& t) {
    obj.sollpos.x = evaluatedfrom(obj.sollpos.x, fx) + (t.member && !relative(fx) ? t.offset.x : 0);
    obj.sollpos.y = evaluatedfrom(obj.sollpos.y, fy) + (t.member && !relative(fy) ? t.offset.y : 0);
    const MoveSetup m = setupmove(expandvars(c.field(4), false),
                                  obj.sollpos.x - static_cast<double>(obj.position.x),
                                  obj.sollpos.y - static_cast<double>(obj.position.y));
    if (m.timed) obj.movetime = m.movetime;
    obj.movespeed = m.movespeed;
    obj.speedxy = m.speedxy;
    if (!wait) return true;
    waitticks(m.ticks);
    // A function waits on its own counter and takes up the statement no more.
    return !mv.infunction;
  });
}

void cmd_setobjalpha(const Command& c) {
  const bool fade = fades(c.field(3));
  eachtarget(c.name(1), [&](Rroomobj& obj, const Target&) {
    // An opacity, not an index: the value keeps its low 8 bits (300 gives 44).
    obj.alphasoll = static_cast<Byte>(evaluatedfrom(obj.alphasoll, c.field(2)));
    if (!fade) obj.alphaist = obj.alphasoll;
    return true;
  });
}

void cmd_setobjlight(const Command& c) {
  const bool fade = fades(c.field(5));
  eachtarget(c.name(1), [&](Rroomobj& obj, const Target&) {
    setchannels(obj.lightsoll, c, 2);
    if (!fade) obj.lightist = obj.lightsoll;
    return true;
  });
}

void cmd_setlight(const Command& c) {
  std::string name = c.name(1);
  if (name == "self") {
    if (!mv.rooms.valid(mv.currentroom)) return;
    name = mv.rooms[mv.currentroom].name;
  }
  Rroom* room = namedroom(name);
  if (room == nullptr) return;
  setchannels(room->light, c, 2);
  if (!fades(c.field(5))) room->lightist = room->light;
}

void cmd_setpos(const Command& c) {
  Rroom* room = namedroom(c.name(1));
  if (room == nullptr) return;
  const std::string direction = lowercase(c.field(5));
  // The view slides in over the picture shown before it moves.
  if (direction == "up" || direction == "down" || direction == "right" || direction == "left")
    host().keepshownpicture();
  if (direction == "up") mv.slide.y = -240;
  if (direction == "down") mv.slide.y = 240;
  if (direction == "right") mv.slide.x = 240;
  if (direction == "left") mv.slide.x = -240;
  mv.slideoffset = {roundtoint(mv.screenwidth / 250.0 * mv.slide.x),
                    roundtoint(mv.screenheight / 250.0 * mv.slide.y)};

  mv.curcellsize = mv.cellsize;
  const int cell = mv.cellsize;
  // A game without a cell size continues from cell 0 rather than dividing by it.
  const auto cells = [cell](int pixels) { return cell != 0 ? pixels / cell : 0; };
  room->sollpos.x = roundtoint(static_cast<double>(evaluatedfrom(cells(room->sollpos.x), c.field(2))) * cell);
  room->sollpos.y = roundtoint(static_cast<double>(evaluatedfrom(cells(room->sollpos.y), c.field(3))) * cell);
  if (mv.screenwidth + room->sollpos.x > room->width) room->sollpos.x = room->width - mv.screenwidth;
  if (mv.screenheight + room->sollpos.y > room->height) room->sollpos.y = room->height - mv.screenheight;
  room->sollpos = {std::max(room->sollpos.x, 0), std::max(room->sollpos.y, 0)};

  const std::string jump = lowercase(c.field(4));
  if (jump == "true" || jump == "1") room->position = room->sollpos;
}

void cmd_scrollspeed(const Command& c) {
  int n = strtoint(calcexpr(c.arg));
  if (n < 1) n = 1;
  if (n >= 41 && n <= 100) n = 40;
  mv.scrollfollow = n <= 100;
  if (n > 100) n -= 100;
  mv.scrollstep = n;
}

void cmd_setwalkmap(const Command& c) {
  const int x = evaluatedfrom(0, c.field(2));
  const int y = evaluatedfrom(0, c.field(3));
  if (x < 1 || x > walkmapwidth || y < 1 || y > walkmapheight) return;
  if (Rroom* room = namedroom(c.name(1))) setcell(*room, x, y, blocks(c.field(4)));
}

void cmd_set_rect_walkmap(const Command& c) {
  mv.exprresult = 0;
  Rroom* room = namedroom(c.name(1));
  if (room == nullptr) return;
  const bool block = blocks(c.field(6));
  const int x1 = evaluatedfrom(0, c.field(2));
  const int x2 = evaluatedfrom(0, c.field(4));
  // Cells outside the map are ignored, so the columns scanned stop at its edges.
  for (int x = std::max(x1, 1); x <= std::min(x2, walkmapwidth); ++x) {
    const int y1 = evaluatedfrom(0, c.field(3));
    const int y2 = evaluatedfrom(0, c.field(5));
    for (int y = std::max(y1, 1); y <= std::min(y2, walkmapheight); ++y) setcell(*room, x, y, block);
  }
}

}  // namespace qv
