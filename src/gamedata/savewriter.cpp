// Writing a save file: the header, deferred statements, text scene and
// inventories by position, then the tagged records.
#include <cmath>

#include "gamedata/errors.h"
#include "gamedata/folders.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gamedata/savefields.h"
#include "gamedata/savegames.h"
#include "gamedata/wholefile.h"
#include "script/commandexecutor.h"

namespace qv {

SaveHooks& savehooks() {
  static SaveHooks h;
  return h;
}

void savestatement(const std::string& statement) {
  if (savehooks().docommand)
    savehooks().docommand(statement);
  else
    docommand(statement);
}

std::string savefilename(int slot) {
  if (slot == 99) return "restart.sav";
  return std::string("save.") + (slot < 10 ? "00" : "0") + std::to_string(slot);
}

std::string savefolder(int slot) { return slot == 99 ? mv.temppath : joinpath(mv.userpath, "saves"); }

namespace {

class Writer {
 public:
  std::string out;
  int lines = 0;
  void line(const std::string& s) {
    out += s;
    out += "\r\n";
    ++lines;
  }
};

std::string b(bool v) { return v ? "-1" : "0"; }
std::string i(long long v) { return inttostr(v); }
std::string u(Cardinal v) { return std::to_string(v); }
std::string yn(bool v) { return v ? "yes" : "no"; }
std::string rl(double v) { return realtostr(v); }
std::string rnd(double v) { return inttostr(static_cast<long long>(std::nearbyint(v))); }

template <class... T>
std::string join(const T&... parts) {
  std::string s;
  bool first = true;
  ((s += (first ? "" : ";"), s += parts, first = false), ...);
  return s;
}

void writeinventories(Writer& w, const Arr<StringList, 1, 5>& names, const Arr<TIntegerList, 1, 5>& counts) {
  for (int k = 1; k <= 5; ++k) {
    const StringList& n = names[k];
    for (std::size_t e = 0; e < n.size(); ++e) {
      int idx = static_cast<int>(e);
      std::string count = idx < counts[k].Count() ? i(counts[k].Get(idx)) : "1";
      w.line(savetext(n[e]) + ";" + count);
    }
    w.line("next");
  }
  w.line("end");
}

void writeeffects(Writer& w) {
  const Reffects& e = mv.effects;
  auto& h = savehooks();
  double timerspeed = h.timerspeed ? h.timerspeed() : 50.0;
  bool antialias = h.antialias ? h.antialias() : false;
  w.line("-1");
  w.line(join(b(e.fog_on), u(e.fog_alphasoll), u(e.fog_alphaist), b(e.fog_fade)));
  w.line(join(b(e.noise_on), u(e.noise_alphasoll), u(e.noise_alphaist), b(e.noise_fade), i(e.noise_frame)));
  w.line(join(b(e.colornoise_on), u(e.colornoise_alphasoll), u(e.colornoise_alphaist), b(e.colornoise_fade),
              i(e.colornoise_frame)));
  w.line(join(b(e.scanlines_on), u(e.scanlines_alpha)));
  w.line(join(b(e.monitor_on), u(e.monitor_alpha), i(e.monitor_roll), i(e.monitor_frame)));
  w.line(join(b(e.super8_on), i(e.super8_flicker)));
  w.line(join(b(e.slowmotion_on), i(e.slowmotion_rate), i(e.slowmotion_current), b(e.slowmotion_fade),
              rl(e.slowmotion_lastspeed), rl(timerspeed)));
  w.line(join(b(e.flip_on), b(e.mirror_on)));
  w.line(join(b(e.pixelate_on), i(e.pixelate_level), b(antialias)));
  w.line(join(b(e.bloom_on), u(e.bloom_alpha), i(e.bloom_type), b(e.bloom_fade), b(e.bloom_rising),
              rl(e.bloom_intensity)));
  w.line(join(b(e.heat_on), b(e.heat_fade)));
  w.line(join(b(e.motionblur_on), u(e.motionblur_alpha)));
  w.line(join(b(e.drugged_on), i(e.drugged_strength)));
  w.line(join(b(e.underwater_on), b(e.negative_on), b(e.warpspeed_on), i(e.warpspeed_strength)));
}

void writewalkmap(Writer& w, const Rroom& room) {
  const Rwalkmap& map = room.walkmap.get();
  std::string s;
  for (int y = 1; y <= walkmapheight; ++y) {
    bool all = true;
    for (int x = 1; x <= walkmapwidth && all; ++x) all = map[x][y].blocked != 0;
    if (all) {
      s += '2';
      continue;
    }
    for (int x = 1; x <= walkmapwidth; ++x) s += map[x][y].blocked ? '1' : '0';
  }
  w.line(s);
}

void writetagged(Writer& w) {
  for (int n = 1; n <= maxcutscenes; ++n) {
    if (mv.cutscenes[n].name.empty()) continue;
    w.line("t;" + mv.cutscenes[n].name);
    for (int level = 1; level <= 9; ++level) {
      const auto& rows = mv.textmode.rows[n][level];
      bool unset = true;
      std::string s;
      for (int r = 1; r <= 9; ++r) {
        unset = unset && rows[r] == -1;
        s += i(rows[r]) + ";";
      }
      w.line(unset ? "2" : s);
    }
  }
  for (const RGamebool& g : mv.gamebools)
    if (!g.name.empty()) w.line(join("b", g.name, b(g.checked)));
  for (const Rgameint& v : mv.gameints) {
    if (v.name.empty()) continue;
    w.line(join("i", savetext(v.name), i(v.wert), yn(v.isstring), savetext(v.text), rl(v.kommawert)));
    if (needsexacttext(v.name) || needsexacttext(v.text))
      w.line(join("ix", hextext(v.name), hextext(v.text)));
  }
  for (const Rfunction& f : mv.functionslots)
    if (!f.scriptname.empty()) w.line(join("u", f.scriptname, i(f.loopcount)));
  for (int n = 1; n <= maxtextlines; ++n) {
    const RTextline& t = mv.textlines[n];
    w.line(join("z", i(n), yn(t.zeigen), savetext(t.realtext), savetext(t.showntext), rnd(t.pos.x), rnd(t.pos.y),
                i(t.fontnum), u(t.farbe), i(t.binded), savetext(t.bindtext), i(t.sollpos.x), i(t.sollpos.y),
                yn(t.goesdown), i(t.align), rl(t.movespeed), savetext(t.name)));
    if (needsexacttext(t.realtext) || needsexacttext(t.showntext) || needsexacttext(t.bindtext) ||
        needsexacttext(t.name))
      w.line(join("zx", i(n), hextext(t.realtext), hextext(t.showntext), hextext(t.bindtext), hextext(t.name)));
  }
  for (const RItem& it : mv.gameitems)
    if (!it.name.empty()) w.line(join("m", it.name, i(it.zustand)));
  for (const Rroom& r : mv.rooms) {
    if (r.name.empty()) continue;
    w.line(join("r", r.name, i(r.position.x), i(r.position.y), i(r.sollpos.x), i(r.sollpos.y), i(r.light[1]),
                i(r.light[2]), i(r.light[3]), i(r.lightist[1]), i(r.lightist[2]), i(r.lightist[3])));
    writewalkmap(w, r);
  }
  for (const Rroom& r : mv.rooms) {
    if (r.name.empty() || !r.objekt.allocated()) continue;
    for (const Rroomobj& o : r.objekt.get()) {
      if (o.instance.empty()) continue;
      w.line(join("o", r.name, o.instance, i(o.zustand), i(o.inst_zustand), i(o.sollpos.x), i(o.sollpos.y),
                  rnd(o.position.x), rnd(o.position.y), i(o.lightist[1]), i(o.lightist[2]), i(o.lightist[3]),
                  i(o.lightsoll[1]), i(o.lightsoll[2]), i(o.lightsoll[3]), rl(o.movespeed), i(o.alphaist),
                  i(o.alphasoll)));
      std::string s;
      for (int k = 1; k <= 10; ++k) s += i(o.zustand_speicher[k]) + ";";
      w.line(s);
    }
  }
  for (int n = 1; n <= 25; ++n) {
    const RGroup& g = mv.objgroups[n];
    if (g.name.empty()) continue;
    std::string s = join("g", i(n), g.name);
    for (int k = 1; k <= 20; ++k) s += ";" + g.objs[k];
    w.line(s);
  }
  for (const Rroomchar& c : mv.roomchars) {
    if (c.instance.empty()) continue;
    w.line(join("c", c.instance, c.iswhere, rl(c.position.x), rl(c.position.y), i(c.walkto.x), i(c.walkto.y),
                i(c.lookto), i(c.startdirection), i(c.aktion), i(c.lightist[1]), i(c.lightist[2]),
                i(c.lightist[3]), i(c.lightsoll[1]), i(c.lightsoll[2]), i(c.lightsoll[3]), i(c.usefont),
                i(c.charzoom_soll), c.walksound_name));
    std::string s;
    for (int k = 1; k <= 10; ++k) s += i(c.zustandspeicher[k]) + ";";
    w.line(s);
    w.line(i(c.inventory_pos[1]));
    writeinventories(w, c.inventory, c.inventorycount);
  }
  const Rparticlesetup& p = mv.particlesetup;
  w.line("x");
  w.line(b(p.active));
  for (int v : {p.interval, p.amount, p.angle, p.spread, p.objtype, p.framecount, p.rotation, p.spawncount})
    w.line(i(v));
  for (double v : {p.targetstepx, p.targetstepy, p.stepx, p.stepy}) w.line(rl(v));
  w.line("f");
  writeeffects(w);
  const Reffects& e = mv.effects;
  w.line("1");
  w.line(b(e.classicdark));
  w.line(join(b(e.zoom_on), i(e.zoom_x), i(e.zoom_y), i(e.zoom_target), i(e.zoom_current)));
  w.line("2");
  for (const Rlightning& l : mv.lightnings)
    w.line(join(b(l.active), rl(l.startx), rl(l.starty), rl(l.endx), rl(l.endy), i(l.segments), i(l.spread),
                i(l.interval), u(l.color)));
  w.line("l;" + i(mv.langnum));
  w.line("d;" + rl(mv.runfactor));
}

}  // namespace

std::string savefiletext() {
  Writer w;
  w.line(mv.focuschar);
  w.line(mv.lastfocuschar);
  w.line(join(i(mv.currentroom), i(mv.musiclevel), i(mv.inventorynum)));
  w.line(i(mv.textfont));
  w.line(i(mv.transitionstyle));
  w.line(b(mv.textshown));
  w.line(i(mv.textspeedlevel));
  w.line(u(static_cast<Cardinal>(mv.offspeechcolor)));
  w.line(b(mv.taskbarshown));
  w.line(b(mv.actionlineshown));
  for (int s = 1; s <= maxtimers; ++s)
    if (mv.timercounts[s] > 0) {
      w.line(mv.timerslots[s]);
      w.line(i(mv.timercounts[s]));
    }
  w.line("end");
  w.line(b(mv.textmode.intextscene));
  w.line(i(mv.textmode.currentlevel));
  w.line(mv.textmode.name_of_scene);
  writeinventories(w, mv.inventories, mv.inventorycounts);
  writetagged(w);
  // A trailer that the format's readers ignore: it lets a cut file be told
  // from a whole one.
  w.line("e;" + i(w.lines));
  return std::move(w.out);
}

bool savegame(int slot) {
  std::string folder = savefolder(slot);
  try {
    setcurrentfolder(folder);
    writewholefile(joinpath(folder, savefilename(slot)), savefiletext());
  } catch (const InOutError& e) {
    logengine("Game not saved to slot " + inttostr(slot) + ": " + e.what());
    return false;
  }
  logengine("Game saved to slot " + inttostr(slot) + ".");
  if (mv.subroomopen) savestatement("return()");
  mv.menufadein = false;
  mv.menuroomopen = false;
  return true;
}

}  // namespace qv
