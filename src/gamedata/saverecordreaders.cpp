// Reading the tagged records of a save file, one function a record kind as
// the record table names them, each giving what applying the record does.
#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

#include "gamedata/errors.h"
#include "gamedata/folders.h"
#include "gamedata/hostservices.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/moveshare.h"
#include "gamedata/numbers.h"
#include "gamedata/random.h"
#include "gamedata/savefields.h"
#include "gamedata/savereader.h"
#include "gamedata/textfields.h"
#include "gamedata/verblabels.h"

namespace qv {

namespace {

// Far more than a step of a walk is ever long: a character's steps are a cell
// or two of a walk map.
constexpr double maxwalkstep = 1000;

// The fields of a room that its record gives, read apart from the room.
struct RoomView {
  // Kept apart from the room so that reading changes nothing; applying copies the position, the
  // target position and both light triples back into the room.
  TPoint position, sollpos;
  Arr<int, 1, 3> light, lightist;
};

}  // namespace

// Turns a hexadecimal field of an extension line back into its text; a conversion error goes to
// the member reader's fail, so the message names the line being read.
std::string SaveReader::exact(const std::string& hex) {
  try {
    return unhextext(hex);
  } catch (const ConvertError& e) {
    r_.fail(e.what());
  }
}

// All nine level lines are read even for a cutscene name that matches no slot, so the next record
// starts on the right line. A level line whose first field is "2" stands for nine flags of -1, the
// form the writer uses when every flag of the level is -1.
Apply SaveReader::rows(const std::string& line, bool) {
  const int scene = cutsceneslot(f(line, 2));
  Arr<Arr<ShortInt, 1, 9>, 1, 9> levels;
  for (int level = 1; level <= 9; ++level) {
    const std::string& s = next();
    Arr<ShortInt, 1, 9>& flags = levels[level];
    if (f(s, 1) == "2") {
      flags.fill(-1);
    } else {
      for (int r = 1; r <= 9; ++r) flags[r] = static_cast<ShortInt>(toint(f(s, r)));
    }
  }
  // A negative slot means the name matched no cutscene: the lines were checked but nothing is
  // applied.
  if (scene < 0) return {};
  return [scene, levels] {
    for (int level = 1; level <= 9; ++level) mv.textmode.rows[scene][level] = levels[level];
  };
}

// There is no target to copy, so the fields are read into a default value; applying replaces only
// these four fields of the text mode.
Apply SaveReader::textsceneplace(const std::string& line, bool) {
  const TextScenePlace p = readfields(line, 2, static_cast<TextScenePlace*>(nullptr),
                                      [](auto& s, TextScenePlace& v) { textsceneplacefields(s, v); });
  return [p] {
    Rtextmode& t = mv.textmode;
    t.x = p.x;
    t.y = p.y;
    t.width = p.width;
    t.itemsize = p.itemsize;
  };
}

// "bx": the booleans that follow are the whole table.
Apply SaveReader::readbooleanmark() {
  // Only applying sets exactbools_ and clears every boolean slot, so booleans the file does not
  // list are gone afterwards and the check pass changes nothing.
  return [this] {
    exactbools_ = true;
    for (RGamebool& g : mv.gamebools) g = RGamebool{};
  };
}

Apply SaveReader::booleans(const std::string& line, bool mark) {
  if (mark) return readbooleanmark();
  const std::string name = f(line, 2);
  // A name with no slot still has its fields read into a default value, so a bad field fails in
  // the check pass too.
  const int slot = boolslot(name);
  RGamebool* target = slot > 0 ? &mv.gamebools[slot] : nullptr;
  RGamebool v = readfields(line, 3, target, [](auto& s, RGamebool& g) { booleanfields(s, g); });
  if (target) return put(target, v);
  // After a "bx" line a boolean the game does not have yet is created.
  return [this, name, v] {
    // exactbools_ is tested when the record is applied, not when it is read; a slot of 0 or less
    // from the search drops the boolean.
    if (!exactbools_) return;
    if (const int free = boolslot("", Unnamed::matched); free > 0) {
      RGamebool& g = mv.gamebools[free];
      g = v;
      g.name = name;
    }
  };
}

Apply SaveReader::variables(const std::string& line, bool exact) {
  if (exact) return readexactvariable(line);
  // The "i" record has no key, so the slot is chosen only when applying.
  Rgameint read = readfields(line, 2, static_cast<Rgameint*>(nullptr),
                             [](auto& s, Rgameint& v) { variablefields(s, v); });
  return [this, read = std::move(read)] {
    // Clamped to 0 so that a failed search leaves the following "ix" with nothing to change.
    lastint_ = std::max(0, gameintslot("", Unnamed::matched));
    if (lastint_ > 0) mv.gameints[lastint_] = read;
  };
}

// "ix": the exact name and text of the variable the last "i" record filled.
Apply SaveReader::readexactvariable(const std::string& line) {
  // The ExactReader fills only the text fields, from field 2 on; only the name and text are then
  // put into the slot of the last "i".
  Rgameint v;
  ExactReader er(*this, line, 2);
  variablefields(er, v);
  return [this, name = v.name, text = v.text] {
    if (lastint_ <= 0) return;
    mv.gameints[lastint_].name = name;
    mv.gameints[lastint_].text = text;
  };
}

// Only the loop count is kept from the fields.
Apply SaveReader::functions(const std::string& line, bool) {
  std::string name = f(line, 2);
  Rfunction read = readfields(line, 3, static_cast<Rfunction*>(nullptr),
                              [](auto& s, Rfunction& v) { functionfields(s, v); });
  // A script already in some slot is not started twice. Otherwise the first empty slot takes it;
  // if no cutscene carries the name the slot is emptied again. With all maxfunctions slots in use,
  // nothing happens.
  return [name, loopcount = read.loopcount] {
    for (const Rfunction& fn : mv.functionslots)
      if (fn.scriptname == name) return;
    for (int n = 1; n <= maxfunctions; ++n) {
      Rfunction& fn = mv.functionslots[n];
      if (!fn.scriptname.empty()) continue;
      fn.scriptname = name;
      fn.loopcount = loopcount;
      const int scene = cutsceneslot(name, Unnamed::matched);
      if (scene < 0) {
        fn.scriptname.clear();
        return;
      }
      rewindcursor(functioncursor(n));
      fn.scriptpart = mv.cutscenes[scene].skript;
      return;
    }
  };
}

// A text line's name is its number when the file gives none, and a line
// without text is free. A line saved on its way to its target goes on there.
void SaveReader::nametextline(RTextline& t, int n) {
  if (t.name.empty()) t.name = std::to_string(n);
  if (t.realtext.empty()) t.name.clear();
  t.speedxy = moveshare(t.sollpos.x - static_cast<double>(t.pos.x), t.sollpos.y - static_cast<double>(t.pos.y));
}

Apply SaveReader::textlines(const std::string& line, bool exact) {
  if (exact) return readexacttextline(line);
  // Checked before indexing, so a number outside 1..maxtextlines fails the read.
  int n = inrange(toint(f(line, 2)), 1, maxtextlines, "text line");
  return readrecord(line, 3, &mv.textlines[n], [n](auto& s, RTextline& t) {
    textlinefields(s, t);
    nametextline(t, n);
  });
}

Apply SaveReader::readexacttextline(const std::string& line) {
  int n = inrange(toint(f(line, 2)), 1, maxtextlines, "text line");
  // Starts from the slot's present contents, replaces only the texts with their exact forms and
  // applies the naming rule again.
  RTextline t = mv.textlines[n];
  ExactReader er(*this, line, 3);
  textlinefields(er, t);
  nametextline(t, n);
  return put(&mv.textlines[n], std::move(t));
}

Apply SaveReader::items(const std::string& line, bool) {
  // An unknown item name leaves no target; its fields are still read and checked into a default.
  const int slot = itemindex(f(line, 2));
  RItem* target = slot > 0 ? &mv.gameitems[slot] : nullptr;
  return readrecord(line, 3, target, [](auto& s, RItem& it) {
    itemfields(s, it);
    it.zustand_speicher.fill(0);
  });
}

Apply SaveReader::rooms(const std::string& line, bool) {
  int n = findroom(f(line, 2));
  Rroom* room = n > 0 ? &mv.rooms[n] : nullptr;
  RoomView v;
  if (room) v = {room->position, room->sollpos, room->light, room->lightist};
  FieldReader fr(*this, line, 3);
  roomfields(fr, v);
  // The walk-map line is read even for an unknown room, so the lines that follow stay in step.
  WalkmapLine walkmap = readwalkmap();
  if (!room) return {};
  return [room, v, walkmap] {
    room->position = v.position;
    room->sollpos = v.sollpos;
    room->light = v.light;
    room->lightist = v.lightist;
    walkmap.put(room->walkmap.edit());
  };
}

// "ox": the slots of a room that hold objects; the others are emptied, and
// the room's object records that follow fill the listed slots in order.
Apply SaveReader::readobjectslots(const std::string& line) {
  // Slots are read from field 3 up to the first empty field. For "ox;hall;2;5", applying empties
  // every slot of hall but 2 and 5 and queues {2, 5} for hall's next "o" records.
  int n = findroom(f(line, 2));
  std::deque<long> slots;
  for (int k = 3;; ++k) {
    std::string s = f(line, k);
    if (s.empty()) break;
    slots.push_back(inrange(toint(s), 1, 200, "object slot"));
  }
  return [this, n, slots = std::move(slots)] {
    // A room that is unknown or has no object table gets nothing, and no queue is stored for it.
    if (n <= 0 || !mv.rooms[n].objekt.allocated()) return;
    Arr<bool, 1, 200> held;
    held.fill(false);
    for (long slot : slots) held[slot] = true;
    auto& objects = mv.rooms[n].objekt.edit();
    for (long k = objects.lo; k <= objects.hi; ++k)
      if (!held[k]) objects[k].instance.clear();
    objectslots_[n] = slots;
  };
}

Apply SaveReader::objects(const std::string& line, bool slots) {
  if (slots) return readobjectslots(line);
  int n = findroom(f(line, 2));
  Rroomobj* obj = nullptr;
  std::string instance = f(line, 3);
  // objectslots_ is filled only when an "ox" record is applied, so in the check pass the object is
  // looked up by instance.
  auto listed = objectslots_.find(n);
  if (listed != objectslots_.end() && !listed->second.empty()) {
    // The slot the "ox" line gave: the object is there even when it was
    // removed in play since.
    obj = &mv.rooms[n].objekt.edit()[listed->second.front()];
    // With the queue {2, 5}, the first "o" record of the room goes to slot 2, the second to slot
    // 5, and any further one is looked up by instance.
    listed->second.pop_front();
  } else if (n > 0 && mv.rooms[n].objekt.allocated()) {
    // The first object of the room with the same non-empty instance.
    for (Rroomobj& o : mv.rooms[n].objekt.edit())
      if (!o.instance.empty() && o.instance == instance) {
        obj = &o;
        break;
      }
  }
  // With no object found, the fields and the ten states are still read into a default and put then
  // returns an empty Apply.
  Rroomobj v = obj ? *obj : Rroomobj{};
  v.instance = instance;
  FieldReader fr(*this, line, 4);
  objectfields(fr, v);
  // An object saved on its way to its target goes on there.
  v.speedxy = moveshare(v.sollpos.x - static_cast<double>(v.position.x),
                        v.sollpos.y - static_cast<double>(v.position.y));
  v.zustand_speicher = readten<ShortInt>();
  return put(obj, std::move(v));
}

Apply SaveReader::groups(const std::string& line, bool shape) {
  int n = inrange(toint(f(line, 2)), 1, 25, "group");
  if (!shape) return readrecord(line, 3, &mv.objgroups[n], [](auto& s, RGroup& g) { groupfields(s, g); });
  // "gx" reads into a blank group, and only the members' offsets are applied to group n.
  RGroup read;
  FieldReader fr(*this, line, 3);
  groupshapefields(fr, read);
  return [n, offsets = read.objxy] { mv.objgroups[n].objxy = offsets; };
}

Apply SaveReader::language(const std::string& line, bool) {
  int n = readfields(line, 2, static_cast<int*>(nullptr), [](auto& s, int& v) { languagefields(s, v); });
  return [n] {
    mv.langnum = n;
    relabelverbs();
  };
}

Apply SaveReader::characters(const std::string& line, bool step) {
  if (step) return readcharacterstep(line);
  const int slot = roomcharslot(f(line, 2), maxroomchars);
  Rroomchar* ch = slot > 0 ? &mv.roomchars[slot] : nullptr;
  Rroomchar c = ch ? *ch : Rroomchar{};
  // An empty zoom field takes the zoom of the character's type.
  if (ch)
    c.charzoom_soll = Table<Rcharacter, 1, maxcharacters>::valid(ch->sourcenum)
                          ? mv.characters[ch->sourcenum].charzoom
                          : ch->charzoom_soll;
  else
    c.charzoom_soll = 0;
  std::string sound;
  FieldReader fr(*this, line, 3);
  characterfields(fr, c, sound);
  c.lookbackup.clear();
  // A character between two cells has a "cx" line after its record.
  c.walkpixel = c.walkrest = {};
  // The current zoom is set to the target at once, so no zoom change plays after loading.
  c.charzoom_ist = c.charzoom_soll;
  c.lastwalkto = {99, 99};
  c.zustandspeicher = readten<Byte>();
  for (int k = 2; k <= 5; ++k) c.inventory_pos[k] = 1;
  // Only the first inventory's position is in the file; positions 2 to 5 are reset to 1.
  c.inventory_pos[1] = toint(next());
  readinventories().putinto(c.inventory, c.inventorycount);
  // The name becomes part of a statement and then a file name: only a plain
  // name may go there.
  bool plain = issafename(sound) && sound.find_first_of("();") == std::string::npos;
  // The name is checked in both passes, so a bad walk sound stops the load before anything is
  // applied.
  if (!sound.empty() && !plain) r_.fail("the walk sound \"" + sound + "\" is not a plain name");
  if (!ch) return {};
  return [this, ch, c = std::move(c), sound] {
    *ch = c;
    if (!sound.empty()) statements.push_back("setwalksound (" + ch->instance + " ; " + sound + ")");
  };
}

// "cx": the rest of a walking character's step, at most a few cells' width.
Apply SaveReader::readcharacterstep(const std::string& line) {
  const int slot = roomcharslot(f(line, 2), maxroomchars);
  TPoint2 pixel, rest;
  FieldReader fr(*this, line, 3);
  characterstepfields(fr, pixel, rest);
  // Written as !(|v| <= 1000) so that a NaN, for which every comparison is false, fails too;
  // 1000.5 fails, -1000 passes.
  for (const float v : {pixel.x, pixel.y, rest.x, rest.y})
    if (!(std::fabs(v) <= maxwalkstep)) r_.fail("a walk step of " + realtostr(v) + " pixels is outside -1000..1000");
  if (slot <= 0) return {};
  Rroomchar* ch = &mv.roomchars[slot];
  return [ch, pixel, rest] {
    ch->walkpixel = pixel;
    ch->walkrest = rest;
  };
}

std::string SaveReader::particlestatement(const Rparticlesetup& p) {
  // Type 0 is written as "nix"; a type outside the table gives an empty name.
  std::string obj = p.objtype == 0 ? "nix"
                    : Table<Robj, 1, maxgameobjs>::valid(p.objtype) ? mv.gameobjs[p.objtype].name
                                                                    : std::string();
  // The interval is written as 151 minus the stored value: an interval of 1 gives 150.
  return "setparticles (" + obj + ";" + std::to_string(p.amount) + ";" + std::to_string(151 - p.interval) + ";" +
         std::to_string(p.angle) + ";" + std::to_string(p.rotation) + ";" + std::to_string(p.spread) + ")";
}

Apply SaveReader::particles(const std::string&, bool) {
  // The "x" tag line carries no fields; they start at field 1 of the next line and go on over the
  // following lines.
  Rparticlesetup p = readfields(next(), 1, &mv.particlesetup, [](auto& s, Rparticlesetup& v) { particlefields(s, v); });
  return [this, p] {
    mv.particlesetup = p;
    statements.push_back(particlestatement(p));
  };
}

Apply SaveReader::effects(const std::string&, bool) {
  // Motion blur starts off, so it stays off unless the lines turn it on; timer speed and
  // antialiasing go to the host, not into the effects.
  Reffects e = mv.effects;
  e.motionblur_on = false;
  e.motionblur_flag = false;
  double timerspeed = 0;
  bool antialias = false;
  FieldReader fr(*this, next(), 1);
  effectfields(fr, e, timerspeed, antialias);
  // mutable because restarteffects changes the captured copy before it is stored.
  return [e, timerspeed, antialias]() mutable {
    restarteffects(e);
    mv.effects = e;
    host().settimerspeed(timerspeed);
    host().setantialias(antialias);
  };
}

Apply SaveReader::zoom(const std::string&, bool) {
  return readrecord(next(), 1, &mv.effects, [](auto& s, Reffects& e) { zoomfields(s, e); });
}

Apply SaveReader::lightnings(const std::string&, bool) {
  std::vector<Apply> each;
  // Every slot has a target, so each Apply is set; they run together, in slot order.
  for (Rlightning& l : mv.lightnings)
    each.push_back(readrecord(next(), 1, &l, [](auto& s, Rlightning& v) { lightningfields(s, v); }));
  return [each = std::move(each)] {
    for (const Apply& a : each) a();
  };
}

Apply SaveReader::runfactor(const std::string& line, bool) {
  return readrecord(line, 2, &mv.runfactor, [](auto& s, double& v) { runfactorfields(s, v); });
}

void SaveReader::restarteffects(Reffects& e) {
  if (e.super8_on) {
    e.super8_flicker = 1;
    for (int i = 1; i <= 3; ++i) {
      e.super8_linex[i] = randomint(mv.screenwidth);
      e.super8_linevalue[i] = 0;
    }
    e.super8_blotch = 5;
    e.super8_flickerup = true;
  }
  if (e.heat_on) {
    // Capped by the row table's upper bound, so the loops below stay inside heat_rows.
    int last = std::min<long>(mv.screenheight, e.heat_rows.hi);
    if (e.heat_fade) {
      for (int y = 0; y <= last; ++y) e.heat_rows[y] = 0;
    } else {
      int y = 0;
      int prev = -1;
      while (y <= last) {
        int band = randomint(3);
        // A band of 2 right after 0, or 0 right after 2, becomes 1; runs are 1 plus a random
        // number of rows, cut short at the last row.
        if ((band == 2 && prev == 0) || (band == 0 && prev == 2)) band = 1;
        int run = 1 + randomint(10);
        for (int k = 0; k < run && y <= last; ++k, ++y) e.heat_rows[y] = static_cast<Byte>(band);
        prev = band;
      }
    }
    e.heat_band = e.heat_rows[last];
    // A fading heat effect counts down over the whole screen height; otherwise the count is 1.
    e.heat_fadecount = e.heat_fade ? mv.screenheight : 1;
    e.heat_countdown = 0;
  }
  if (e.motionblur_on) {
    e.motionblur_count1 = 1;
    e.motionblur_count2 = 0;
    e.motionblur_flag = false;
  }
  if (e.underwater_on) e.underwater_counter = 1;
  // Reset for all four slots whether or not the effect is on.
  for (int k = 1; k <= 4; ++k) e.drugged_current[k] = e.drugged_target[k] = {0, 0};
  if (e.drugged_on) e.drugged_stopping = false;
}

}  // namespace qv
