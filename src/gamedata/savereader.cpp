// Reading a save file and loading a slot. The reader runs twice over the same
// lines: a check pass that changes nothing, then, only when the whole file read
// in the check, the pass that applies it.
#include <cmath>
#include <charconv>
#include <filesystem>

#include "gamedata/errors.h"
#include "gamedata/folders.h"
#include "gamedata/mainvars.h"
#include "gamedata/memberreader.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gamedata/random.h"
#include "gamedata/savefields.h"
#include "gamedata/savegames.h"
#include "gamedata/textfields.h"
#include "gamedata/wholefile.h"
#include "platform/audio.h"

namespace qv {

namespace {


class SaveReader {
 public:
  SaveReader(const std::string& member, const StringList& lines, bool apply)
      : r_(member, lines), lines_(lines), ap_(apply) {}

  void read() {
    checkwhole();
    if (ap_) resetbeforereading();
    readheader();
    readtimers();
    readtextscene();
    readinventories(mv.inventories, mv.inventorycounts, ap_);
    if (endsplain_ && !r_.atend()) r_.fail("the file ends early");
    while (const std::string* line = r_.nextifany()) readtagged(*line);
  }

 private:
  MemberReader r_;
  const StringList& lines_;
  bool ap_;
  int lastint_ = 0;  // the variable slot the last "i" record filled
  bool endsplain_ = false;  // the file should end with the inventories

  // ---- conversions, each failing with the line it read ----
  int toint(std::string_view s) { return r_.toint(s); }
  bool tobool(std::string_view text) {
    std::string t = lowercase(trimblanks(text));
    if (t == "true") return true;
    if (t == "false") return false;
    return r_.toint(t) != 0;
  }
  Cardinal tounsigned(std::string_view text) {
    std::string t = trimblanks(text);
    long long v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size() || v < -2147483648LL || v > 4294967295LL)
      r_.fail("not an unsigned number: \"" + std::string(text) + "\"");
    return static_cast<Cardinal>(v);
  }
  double toreal(std::string_view s) { return r_.toreal(s); }
  int inrange(int v, int lo, int hi, const char* what) {
    if (v < lo || v > hi)
      r_.fail(std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
              std::to_string(hi));
    return v;
  }
  const std::string& next() { return r_.next("more lines"); }
  std::string f(const std::string& line, int n) { return getfield(line, n); }

  // A whole file ends with the trailer this player writes, or with the "d"
  // record the format writes last, or has no tagged records at all.
  void checkwhole() {
    if (lines_.empty()) throw LoadError(r_.member(), 0, "the file is empty");
    const std::string& last = lines_.back();
    std::string tag = getfield(last, 1);
    if (tag == "e") {
      if (getfield(last, 2) != std::to_string(lines_.size() - 1))
        throw LoadError(r_.member(), static_cast<int>(lines_.size()), "the file is not whole");
      return;
    }
    if (tag == "d") return;
    if (last == "end") {
      endsplain_ = true;  // whole only when nothing follows the inventories
      return;
    }
    throw LoadError(r_.member(), static_cast<int>(lines_.size()), "the file ends early");
  }

  void resetbeforereading() {
    for (Rroomchar& c : mv.roomchars)
      if (!c.instance.empty()) c.speaktime = 0;
    mv.waitcount = mv.waitloop1 = mv.waitloop2 = 0;
    mv.cursorcols[eventqueuesource.cursor] = 1;
    mv.pendinghandler.clear();
    mv.offspeechtime = 0;
    auto stop = [](Cardinal h) {
      if (savehooks().stopchannel)
        savehooks().stopchannel(h);
      else if (h != 0)
        audio::channelstop(h);
    };
    for (int s = 1; s <= 5; ++s) stop(mv.speechstreams[s]);
    for (int s = 1; s <= 10; ++s) stop(mv.soundstreams[s]);
    for (Rparticle& p : mv.particles) p.active = false;
    mv.cutmode.jumpover = false;
    mv.cutmode.lastmusic.clear();
    mv.cutmode.lastroom.clear();
    for (Rfunction& fn : mv.functionslots) fn.scriptname.clear();
    for (Rgameint& v : mv.gameints) {
      v.name.clear();
      v.isstring = false;
      v.text.clear();
      v.wert = 0;
    }
    for (auto& rn : mv.recentnums) rn.name = std::string(25, '-');
    for (RGroup& g : mv.objgroups) {
      g.name.clear();
      for (auto& o : g.objs) o.clear();
    }
  }

  void readheader() {
    std::string focus = next(), lastfocus = next();
    const std::string& l3 = next();
    int room = toint(f(l3, 1));
    std::string ml = f(l3, 2), inv = f(l3, 3);
    int music = ml.empty() ? mv.musiclevel : toint(ml);
    int invnum = inv.empty() ? mv.inventorynum : inrange(toint(inv), 1, 5, "inventory");
    if (room != -1) inrange(room, 1, maxrooms, "room");
    int font = inrange(toint(next()), 1, maxfonts, "font");
    int transition = toint(next());
    bool textshown = tobool(next());
    int speed = toint(next());
    Cardinal offcolor = tounsigned(next());
    bool taskbar = tobool(next());
    bool actionline = tobool(next());
    if (!ap_) return;
    mv.focuschar = focus;
    mv.lastfocuschar = lastfocus;
    mv.currentroom = room;
    mv.musiclevel = music;
    mv.inventorynum = invnum;
    mv.textfont = font;
    mv.transitionstyle = transition;
    mv.textshown = textshown;
    mv.textspeedlevel = speed;
    mv.offspeechcolor = static_cast<int>(offcolor);
    mv.taskbarshown = taskbar;
    mv.actionlineshown = actionline;
  }

  void readtimers() {
    if (ap_) {
      for (auto& t : mv.timerslots) t.clear();
      mv.timercounts.fill(0);
    }
    for (int slot = 1;; ++slot) {
      const std::string& statement = r_.next("the \"end\" of the deferred statements");
      if (statement == "end") return;
      int count = toint(next());
      if (slot > maxtimers) r_.fail("more than " + std::to_string(maxtimers) + " deferred statements");
      if (ap_) {
        mv.timerslots[slot] = statement;
        mv.timercounts[slot] = count;
      }
    }
  }

  void readtextscene() {
    bool in = tobool(next());
    int level = inrange(toint(next()), 0, 9, "text-scene level");
    std::string name = next();
    if (!ap_) return;
    mv.textmode.intextscene = in;
    mv.textmode.currentlevel = level;
    mv.textmode.name_of_scene = name;
    mv.textmode.phase = 1;
  }

  void readinventories(Arr<StringList, 1, 5>& names, Arr<TIntegerList, 1, 5>& counts, bool apply) {
    if (apply)
      for (int k = 1; k <= 5; ++k) {
        names[k].clear();
        counts[k].Clear();
      }
    int k = 1;
    for (;;) {
      const std::string& line = r_.next("the \"end\" of the inventories");
      if (line == "end") return;
      if (line == "next") {
        ++k;
        continue;
      }
      if (k > 5) r_.fail("more than five inventories");
      std::string c = f(line, 2);
      int count = c.empty() ? 1 : toint(c);
      if (apply) {
        names[k].push_back(f(line, 1));
        counts[k].Add(count);
      }
    }
  }

  // Ten values each followed by ";".
  template <class T>
  void readten(Arr<T, 1, 10>* target) {
    const std::string& line = next();
    Arr<T, 1, 10> v;
    for (int k = 1; k <= 10; ++k) v[k] = static_cast<T>(toint(f(line, k)));
    if (ap_ && target) *target = v;
  }

  void readwalkmap(Rroom* room) {
    const std::string& line = next();
    long cells = 0;
    for (char c : line) cells += c == '2' ? 72 : 1;
    bool current = cells > 5000;
    int rows = current ? 96 : 48, cols = current ? 192 : 72;
    std::size_t p = 0;
    Rwalkmap* map = ap_ && room ? &room->walkmap.edit() : nullptr;
    for (int y = 1; y <= rows; ++y) {
      if (p >= line.size()) r_.fail("the walk-map line is short");
      if (line[p] == '2') {
        if (map)
          for (int x = 1; x <= cols; ++x) (*map)[x][y].blocked = 1;
        ++p;
        continue;
      }
      if (p + static_cast<std::size_t>(cols) > line.size()) r_.fail("the walk-map line is short");
      if (map)
        for (int x = 1; x <= cols; ++x) (*map)[x][y].blocked = line[p + static_cast<std::size_t>(x) - 1] == '1';
      p += static_cast<std::size_t>(cols);
    }
  }

  int findroom(const std::string& name) {
    for (int i = 1; i <= maxrooms; ++i)
      if (!mv.rooms[i].name.empty() && mv.rooms[i].name == name) return i;
    return -1;
  }

  void readtagged(const std::string& line) {
    std::string tag = f(line, 1);
    if (tag == "z") return readtextline(line);
    if (tag == "zx") return readexacttextline(line);
    if (tag == "t") return readrows(line);
    if (tag == "b") {
      bool v = tobool(f(line, 3));
      if (ap_)
        for (RGamebool& g : mv.gamebools)
          if (!g.name.empty() && g.name == f(line, 2)) {
            g.checked = v;
            break;
          }
      return;
    }
    if (tag == "u") return readfunction(line);
    if (tag == "i") return readvariable(line);
    if (tag == "ix") {
      std::string name = exact(f(line, 2)), text = exact(f(line, 3));
      if (ap_ && lastint_ > 0) {
        mv.gameints[lastint_].name = name;
        mv.gameints[lastint_].text = text;
      }
      return;
    }
    if (tag == "r") return readroom(line);
    if (tag == "o") return readobject(line);
    if (tag == "m") {
      int state = toint(f(line, 3));
      if (ap_)
        for (RItem& it : mv.gameitems)
          if (!it.name.empty() && it.name == f(line, 2)) {
            it.zustand = state;
            it.zustand_speicher.fill(0);
            break;
          }
      return;
    }
    if (tag == "g") {
      int n = inrange(toint(f(line, 2)), 1, 25, "group");
      if (!ap_) return;
      RGroup& g = mv.objgroups[n];
      g.name = f(line, 3);
      for (int k = 1; k <= 20; ++k) g.objs[k] = f(line, k + 3);
      return;
    }
    if (tag == "l") return readlanguage(line);
    if (tag == "c") return readcharacter(line);
    if (tag == "x") return readparticles();
    if (tag == "f") return readeffects();
    if (tag == "1") {
      bool dark = tobool(next());
      const std::string& z = next();
      bool on = tobool(f(z, 1));
      int x = toint(f(z, 2)), y = toint(f(z, 3)), target = toint(f(z, 4)), current = toint(f(z, 5));
      if (!ap_) return;
      Reffects& e = mv.effects;
      e.classicdark = dark;
      e.zoom_on = on;
      e.zoom_x = x;
      e.zoom_y = y;
      e.zoom_target = target;
      e.zoom_current = current;
      return;
    }
    if (tag == "2") {
      for (Rlightning& l : mv.lightnings) {
        const std::string& s = next();
        Rlightning v = l;
        v.active = tobool(f(s, 1));
        v.startx = static_cast<float>(toreal(f(s, 2)));
        v.starty = static_cast<float>(toreal(f(s, 3)));
        v.endx = static_cast<float>(toreal(f(s, 4)));
        v.endy = static_cast<float>(toreal(f(s, 5)));
        v.segments = inrange(toint(f(s, 6)), 0, 20, "lightning segments");
        v.spread = toint(f(s, 7));
        v.interval = toint(f(s, 8));
        v.color = tounsigned(f(s, 9));
        if (ap_) l = v;
      }
      return;
    }
    if (tag == "d") {
      double v = toreal(f(line, 2));
      if (ap_) mv.runfactor = v;
      return;
    }
    // "e" (the trailer) and unknown tags are passed over.
  }

  std::string exact(const std::string& hex) {
    try {
      return unhextext(hex);
    } catch (const ConvertError& e) {
      r_.fail(e.what());
    }
  }

  void readtextline(const std::string& line) {
    int n = inrange(toint(f(line, 2)), 1, maxtextlines, "text line");
    RTextline t = mv.textlines[n];
    t.zeigen = f(line, 3) == "yes";
    t.realtext = f(line, 4);
    t.showntext = f(line, 5);
    t.pos = {static_cast<float>(toreal(f(line, 6))), static_cast<float>(toreal(f(line, 7)))};
    t.fontnum = inrange(toint(f(line, 8)), 0, maxfonts, "font");
    t.farbe = tounsigned(f(line, 9));
    std::string bind = f(line, 10);
    t.binded = bind.empty() ? 0 : toint(bind);
    t.bindtext = f(line, 11);
    std::string sx = f(line, 12), sy = f(line, 13);
    t.sollpos.x = sx.empty() ? roundtoint(t.pos.x) : toint(sx);
    t.sollpos.y = sy.empty() ? roundtoint(t.pos.y) : toint(sy);
    t.goesdown = f(line, 14) == "yes";
    std::string al = f(line, 15);
    t.align = (al == "0" || al == "1" || al == "2") ? al[0] - '0' : 0;
    std::string ms = f(line, 16);
    if (!ms.empty()) t.movespeed = toreal(ms);
    std::string name = f(line, 17);
    t.name = name.empty() ? std::to_string(n) : name;
    if (t.realtext.empty()) t.name.clear();
    if (ap_) mv.textlines[n] = t;
  }

  void readexacttextline(const std::string& line) {
    int n = inrange(toint(f(line, 2)), 1, maxtextlines, "text line");
    std::string real = exact(f(line, 3)), shown = exact(f(line, 4)), bind = exact(f(line, 5)),
                name = exact(f(line, 6));
    if (!ap_) return;
    RTextline& t = mv.textlines[n];
    t.realtext = real;
    t.showntext = shown;
    t.bindtext = bind;
    t.name = real.empty() ? std::string() : name.empty() ? std::to_string(n) : name;
  }

  void readrows(const std::string& line) {
    int scene = -1;
    for (int i = 1; i <= maxcutscenes && scene < 0; ++i)
      if (mv.cutscenes[i].name == f(line, 2) && !mv.cutscenes[i].name.empty()) scene = i;
    for (int level = 1; level <= 9; ++level) {
      const std::string& s = next();
      Arr<ShortInt, 1, 9> flags;
      if (f(s, 1) == "2") {
        flags.fill(-1);
      } else {
        for (int r = 1; r <= 9; ++r) flags[r] = static_cast<ShortInt>(toint(f(s, r)));
      }
      if (ap_ && scene > 0) mv.textmode.rows[scene][level] = flags;
    }
  }

  void readfunction(const std::string& line) {
    std::string name = f(line, 2);
    int loops = toint(f(line, 3));
    if (!ap_) return;
    for (const Rfunction& fn : mv.functionslots)
      if (fn.scriptname == name) return;
    for (int n = 1; n <= maxfunctions; ++n) {
      Rfunction& fn = mv.functionslots[n];
      if (!fn.scriptname.empty()) continue;
      fn.scriptname = name;
      fn.loopcount = loops;
      int scene = -1;
      for (int i = 1; i <= maxcutscenes && scene < 0; ++i)
        if (mv.cutscenes[i].name == name) scene = i;
      if (scene < 0) {
        fn.scriptname.clear();
        return;
      }
      rewindcursor(functioncursor(n));
      fn.scriptpart = mv.cutscenes[scene].skript;
      return;
    }
  }

  void readvariable(const std::string& line) {
    std::string name = f(line, 2);
    int wert = toint(f(line, 3));
    bool isstring = f(line, 4) == "yes";
    std::string text = f(line, 5);
    double komma = toreal(f(line, 6));
    if (!ap_) return;
    lastint_ = 0;
    for (int n = 1; n <= maxgameints; ++n) {
      Rgameint& v = mv.gameints[n];
      if (!v.name.empty()) continue;
      v = {name, isstring, text, wert, komma};
      lastint_ = n;
      return;
    }
  }

  void readroom(const std::string& line) {
    int n = findroom(f(line, 2));
    int px = toint(f(line, 3)), py = toint(f(line, 4)), sx = toint(f(line, 5)), sy = toint(f(line, 6));
    Arr<int, 1, 3> light, lightist;
    for (int k = 1; k <= 3; ++k) light[k] = toint(f(line, 6 + k));
    Arr<bool, 1, 3> has;
    for (int k = 1; k <= 3; ++k) {
      std::string v = f(line, 9 + k);
      has[k] = !v.empty();
      if (has[k]) lightist[k] = toint(v);
    }
    Rroom* room = n > 0 ? &mv.rooms[n] : nullptr;
    if (ap_ && room) {
      room->position = {px, py};
      room->sollpos = {sx, sy};
      room->light = light;
      for (int k = 1; k <= 3; ++k)
        if (has[k]) room->lightist[k] = lightist[k];
    }
    readwalkmap(room);
  }

  void readobject(const std::string& line) {
    int n = findroom(f(line, 2));
    Rroomobj* obj = nullptr;
    if (n > 0 && mv.rooms[n].objekt.allocated())
      for (Rroomobj& o : mv.rooms[n].objekt.edit())
        if (!o.instance.empty() && o.instance == f(line, 3)) {
          obj = &o;
          break;
        }
    Rroomobj v = obj ? *obj : Rroomobj{};
    v.zustand = toint(f(line, 4));
    v.inst_zustand = toint(f(line, 5));
    auto opt = [&](int k, auto apply) {
      std::string s = f(line, k);
      if (!s.empty()) apply(s);
    };
    opt(6, [&](const std::string& s) { v.sollpos.x = toint(s); });
    opt(7, [&](const std::string& s) { v.sollpos.y = toint(s); });
    opt(8, [&](const std::string& s) { v.position.x = static_cast<float>(toreal(s)); });
    opt(9, [&](const std::string& s) { v.position.y = static_cast<float>(toreal(s)); });
    for (int k = 1; k <= 3; ++k) {
      opt(9 + k, [&](const std::string& s) { v.lightist[k] = toint(s); });
      opt(12 + k, [&](const std::string& s) { v.lightsoll[k] = toint(s); });
    }
    opt(16, [&](const std::string& s) { v.movespeed = toreal(s); });
    opt(17, [&](const std::string& s) { v.alphaist = static_cast<Byte>(toint(s)); });
    opt(18, [&](const std::string& s) { v.alphasoll = static_cast<Byte>(toint(s)); });
    readten(&v.zustand_speicher);
    if (ap_ && obj) *obj = v;
  }

  void readlanguage(const std::string& line) {
    int n = inrange(toint(f(line, 2)), 0, maxlangs, "language");
    if (!ap_) return;
    mv.langnum = n;
    const StringList& origin = mv.originlang.kommandos;
    const StringList& target = n == 0 ? origin : mv.langs[n].kommandos;
    auto translate = [&](const std::string& word, std::string& into) {
      for (std::size_t i = 0; i < origin.size(); ++i)
        if (origin[i] == word) {
          if (i < target.size()) into = target[i];
          return;
        }
    };
    translate(mv.walkwordorigin, mv.walkword);
    translate(mv.linkwordorigin, mv.linkword);
    translate(mv.givewordorigin, mv.giveword);
    for (auto& c : mv.commandlist)
      if (!c[3].empty()) translate(c[3], c[2]);
  }

  void readcharacter(const std::string& line) {
    Rroomchar* ch = nullptr;
    for (Rroomchar& c : mv.roomchars)
      if (!c.instance.empty() && c.instance == f(line, 2)) {
        ch = &c;
        break;
      }
    Rroomchar scratch;
    Rroomchar& c = ch && ap_ ? *ch : scratch;
    std::string iswhere = f(line, 3);
    TPoint2 pos{static_cast<float>(toreal(f(line, 4))), static_cast<float>(toreal(f(line, 5)))};
    TPoint walkto{toint(f(line, 6)), toint(f(line, 7))};
    int lookto = toint(f(line, 8));
    int startdir = toint(f(line, 9));
    int aktion = toint(f(line, 10));
    Arr<std::string, 1, 6> light;
    for (int k = 1; k <= 6; ++k) {
      light[k] = f(line, 10 + k);
      if (!light[k].empty()) toint(light[k]);
    }
    std::string font = f(line, 17), zoom = f(line, 18), sound = f(line, 19);
    int usefont = font.empty() ? c.usefont : toint(font);
    int zoomsoll = 0;
    if (!zoom.empty()) {
      zoomsoll = toint(zoom);
    } else if (ch) {
      zoomsoll = Table<Rcharacter, 1, maxcharacters>::valid(ch->sourcenum) ? mv.characters[ch->sourcenum].charzoom
                                                                           : ch->charzoom_soll;
    }
    c.iswhere = iswhere;
    c.position = pos;
    c.walkto = walkto;
    c.lookto = lookto;
    c.lookbackup.clear();
    c.startdirection = static_cast<Byte>(startdir);
    c.aktion = aktion;
    for (int k = 1; k <= 3; ++k) {
      if (!light[k].empty()) c.lightist[k] = static_cast<Byte>(toint(light[k]));
      if (!light[k + 3].empty()) c.lightsoll[k] = static_cast<Byte>(toint(light[k + 3]));
    }
    c.usefont = usefont;
    c.charzoom_soll = zoomsoll;
    c.charzoom_ist = zoomsoll;
    c.lastwalkto = {99, 99};
    readten(ch && ap_ ? &c.zustandspeicher : nullptr);
    for (int k = 2; k <= 5; ++k) c.inventory_pos[k] = 1;
    c.inventory_pos[1] = toint(next());
    readinventories(c.inventory, c.inventorycount, ch && ap_);
    // The name becomes part of a statement and then a file name: only a plain
    // name may go there.
    bool plain = issafename(sound) && sound.find_first_of("();") == std::string::npos;
    if (!sound.empty() && !plain) r_.fail("the walk sound \"" + sound + "\" is not a plain name");
    if (ap_ && ch && !sound.empty())
      savestatement("setwalksound (" + ch->instance + " ; " + sound + ")");
  }

  void readparticles() {
    Rparticlesetup p = mv.particlesetup;
    p.active = tobool(next());
    for (int* v : {&p.interval, &p.amount, &p.angle, &p.spread, &p.objtype, &p.framecount, &p.rotation,
                   &p.spawncount})
      *v = toint(next());
    for (double* v : {&p.targetstepx, &p.targetstepy, &p.stepx, &p.stepy}) *v = toreal(next());
    if (!ap_) return;
    mv.particlesetup = p;
    std::string obj = p.objtype == 0 ? "nix"
                      : Table<Robj, 1, maxgameobjs>::valid(p.objtype) ? mv.gameobjs[p.objtype].name
                                                                      : std::string();
    savestatement("setparticles (" + obj + ";" + std::to_string(p.amount) + ";" +
                            std::to_string(151 - p.interval) + ";" + std::to_string(p.angle) + ";" +
                            std::to_string(p.rotation) + ";" + std::to_string(p.spread) + ")");
  }

  void readeffects() {
    Reffects e = mv.effects;
    e.motionblur_on = false;
    e.motionblur_flag = false;
    next();  // the constant line
    auto line = [&] { return next(); };
    std::string s = line();
    e.fog_on = tobool(f(s, 1));
    e.fog_alphasoll = tounsigned(f(s, 2));
    e.fog_alphaist = tounsigned(f(s, 3));
    e.fog_fade = tobool(f(s, 4));
    s = line();
    e.noise_on = tobool(f(s, 1));
    e.noise_alphasoll = tounsigned(f(s, 2));
    e.noise_alphaist = tounsigned(f(s, 3));
    e.noise_fade = tobool(f(s, 4));
    e.noise_frame = toint(f(s, 5));
    s = line();
    e.colornoise_on = tobool(f(s, 1));
    e.colornoise_alphasoll = tounsigned(f(s, 2));
    e.colornoise_alphaist = tounsigned(f(s, 3));
    e.colornoise_fade = tobool(f(s, 4));
    e.colornoise_frame = toint(f(s, 5));
    s = line();
    e.scanlines_on = tobool(f(s, 1));
    e.scanlines_alpha = tounsigned(f(s, 2));
    s = line();
    e.monitor_on = tobool(f(s, 1));
    e.monitor_alpha = tounsigned(f(s, 2));
    e.monitor_roll = toint(f(s, 3));
    e.monitor_frame = toint(f(s, 4));
    s = line();
    e.super8_on = tobool(f(s, 1));
    e.super8_flicker = toint(f(s, 2));
    s = line();
    e.slowmotion_on = tobool(f(s, 1));
    e.slowmotion_rate = toint(f(s, 2));
    e.slowmotion_current = toint(f(s, 3));
    e.slowmotion_fade = tobool(f(s, 4));
    e.slowmotion_lastspeed = toreal(f(s, 5));
    double timerspeed = toreal(f(s, 6));
    s = line();
    e.flip_on = tobool(f(s, 1));
    e.mirror_on = tobool(f(s, 2));
    s = line();
    e.pixelate_on = tobool(f(s, 1));
    e.pixelate_level = toint(f(s, 2));
    bool antialias = tobool(f(s, 3));
    s = line();
    e.bloom_on = tobool(f(s, 1));
    e.bloom_alpha = tounsigned(f(s, 2));
    e.bloom_type = toint(f(s, 3));
    e.bloom_fade = tobool(f(s, 4));
    e.bloom_rising = tobool(f(s, 5));
    e.bloom_intensity = toreal(f(s, 6));
    s = line();
    e.heat_on = tobool(f(s, 1));
    e.heat_fade = tobool(f(s, 2));
    s = line();
    e.motionblur_on = tobool(f(s, 1));
    e.motionblur_alpha = tounsigned(f(s, 2));
    s = line();
    e.drugged_on = tobool(f(s, 1));
    e.drugged_strength = toint(f(s, 2));
    s = line();
    e.underwater_on = tobool(f(s, 1));
    std::string neg = f(s, 2), warp = f(s, 3), strength = f(s, 4);
    e.negative_on = !neg.empty() && tobool(neg);
    e.warpspeed_on = !warp.empty() && tobool(warp);
    e.warpspeed_strength = strength.empty() ? 60 : toint(strength);
    if (!ap_) return;
    restarteffects(e);
    mv.effects = e;
    if (savehooks().settimerspeed) savehooks().settimerspeed(timerspeed);
    if (savehooks().setantialias) savehooks().setantialias(antialias);
  }

  static void restarteffects(Reffects& e) {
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
      int last = std::min<long>(mv.screenheight, e.heat_rows.hi);
      if (e.heat_fade) {
        for (int y = 0; y <= last; ++y) e.heat_rows[y] = 0;
      } else {
        int y = 0;
        int prev = -1;
        while (y <= last) {
          int band = randomint(3);
          if ((band == 2 && prev == 0) || (band == 0 && prev == 2)) band = 1;
          int run = 1 + randomint(10);
          for (int k = 0; k < run && y <= last; ++k, ++y) e.heat_rows[y] = static_cast<Byte>(band);
          prev = band;
        }
      }
      e.heat_band = e.heat_rows[last];
      e.heat_fadecount = e.heat_fade ? mv.screenheight : 1;
      e.heat_countdown = 0;
    }
    if (e.motionblur_on) {
      e.motionblur_count1 = 1;
      e.motionblur_count2 = 0;
      e.motionblur_flag = false;
    }
    if (e.underwater_on) e.underwater_counter = 1;
    for (int k = 1; k <= 4; ++k) e.drugged_current[k] = e.drugged_target[k] = {0, 0};
    if (e.drugged_on) e.drugged_stopping = false;
  }
};

}  // namespace

void applysavefile(const std::string& text, const std::string& member) {
  StringList lines = splitlines(text);
  // Every line of a save ends with a line end; a file cut inside a line does not.
  if (!text.empty() && text.back() != '\n' && text.back() != '\r')
    throw LoadError(member, static_cast<int>(lines.size()), "the file ends inside a line");
  SaveReader(member, lines, false).read();
  SaveReader(member, lines, true).read();
}

void loadgame(int slot) {
  if (slot != 99 && slot != -1) {
    std::string folder = savefolder(slot);
    try {
      setcurrentfolder(folder);
    } catch (const InOutError& e) {
      logengine("Saveslot " + inttostr(slot) + " not loaded: " + e.what());
      return;
    }
    if (slot >= 0 && !std::filesystem::is_regular_file(joinpath(folder, savefilename(slot)))) return;
    if (slot < 0) return;
  }
  if (mv.fadestate != FadeState::leer) {
    mv.pendingloadslot = slot;
    mv.fadevalue = 255;
    mv.transitionstyle = 0;
    mv.fadestate = FadeState::fadeout;
    mv.pendingaction = "\"loadgame\"";
    return;
  }
  if (slot == -1) slot = mv.pendingloadslot;
  std::string folder = savefolder(slot);
  std::string name = savefilename(slot);
  try {
    setcurrentfolder(folder);
    applysavefile(readwholefile(joinpath(folder, name)), name);
  } catch (const std::exception& e) {
    logengine("Saveslot " + inttostr(slot) + " not loaded: " + e.what());
    return;
  }
  logengine("Saveslot " + inttostr(slot) + " loaded.");
  if (mv.subroomopen) savestatement("return()");
  mv.menufadein = false;
  mv.menuroomopen = false;
  if (slot != 99 && mv.currentroom >= 1 && mv.currentroom <= maxrooms)
    savestatement("loadroom (" + mv.rooms[mv.currentroom].name + ")");
}

}  // namespace qv
