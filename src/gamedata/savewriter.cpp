// Writing a save file: the header, deferred statements, text scene and
// inventories by position, then the tagged records, whose fields the record
// descriptions give.
#include <cmath>

#include "gamedata/errors.h"
#include "gamedata/folders.h"
#include "gamedata/hostservices.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/numbers.h"
#include "gamedata/savefields.h"
#include "gamedata/savegames.h"
#include "gamedata/saverecords.h"
#include "gamedata/wholefile.h"

namespace qv {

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

// Writes a record's fields from its description; the texts among them are
// also kept in their exact form for the extension line.
class FieldWriter {
 public:
  explicit FieldWriter(Writer& w) : w_(w) {}
  template <class... T>
  FieldWriter& keys(const T&... k) {
    (add(k), ...);
    return *this;
  }

  template <class T, class Miss = savefield::Required>
  void integer(const T& v, Miss = {}) {
    add(i(static_cast<long long>(v)));
  }
  template <class Miss = savefield::Required>
  void flag(const bool& v, Miss = {}) {
    add(b(v));
  }
  template <class T>
  void unsign(const T& v) {
    add(u(static_cast<Cardinal>(v)));
  }
  void yesno(const bool& v) { add(yn(v)); }
  template <class T, class Miss = savefield::Required>
  void real(const T& v, Miss = {}) {
    add(rl(static_cast<double>(v)));
  }
  template <class T, class Miss = savefield::Required>
  void rounded(const T& v, Miss = {}) {
    add(rnd(static_cast<double>(v)));
  }
  void digit(const int& v, int) { add(i(v)); }
  void text(const std::string& v) {
    add(savetext(v));
    exact_ += ";" + hextext(v);
    needsexact_ = needsexact_ || needsexacttext(v);
  }
  void name(const std::string& v) { add(v); }
  void constant(const char* c) { add(c); }
  void endline() {
    w_.line(line_);
    line_.clear();
    first_ = true;
  }

  // Ends the record; when a text would not come back exactly, writes the
  // extension line: the tag, the keys and the texts in hexadecimal.
  void end(const std::string& exactkeys = {}) {
    endline();
    if (needsexact_) w_.line(exactkeys + exact_);
  }

 private:
  void add(const std::string& field) {
    if (!first_) line_ += ';';
    line_ += field;
    first_ = false;
  }
  Writer& w_;
  std::string line_;
  bool first_ = true;
  std::string exact_;
  bool needsexact_ = false;
};

// The descriptions take the records to fill them when reading; the writer
// only reads them.
template <class T>
T& described(const T& v) {
  return const_cast<T&>(v);
}

template <class T>
void writeten(Writer& w, const Arr<T, 1, 10>& values) {
  std::string s;
  for (int k = 1; k <= 10; ++k) s += i(values[k]) + ";";
  w.line(s);
}

// The tagged records, one member a record kind, walked in the order of the
// record table. They read the tables through const: their non-const access
// stores every element it reaches.
class RecordWriter {
 public:
  using Record = void (RecordWriter::*)();
  RecordWriter(Writer& w, const MainVars& m) : w(w), m(m) {}

  void writeall() {
    for (const auto& kind : saverecordkinds<RecordWriter>) (this->*kind.record)();
  }

  void rows() {
    for (int n = 1; n <= maxcutscenes; ++n) {
      if (m.cutscenes[n].name.empty()) continue;
      w.line("t;" + m.cutscenes[n].name);
      for (int level = 1; level <= 9; ++level) {
        const auto& flags = m.textmode.rows[n][level];
        bool unset = true;
        std::string s;
        for (int r = 1; r <= 9; ++r) {
          unset = unset && flags[r] == -1;
          s += i(flags[r]) + ";";
        }
        w.line(unset ? "2" : s);
      }
    }
  }

  // Only a save inside a text scene has rows to draw again.
  void textsceneplace() {
    const Rtextmode& t = m.textmode;
    if (!t.intextscene) return;
    TextScenePlace p{t.x, t.y, t.width, t.itemsize};
    FieldWriter f(w);
    textsceneplacefields(f.keys("sx"), p);
    f.end();
  }

  void booleans() {
    w.line("bx");
    named(m.gamebools, &RGamebool::name, "b", [](auto& s, RGamebool& g) { booleanfields(s, g); });
  }

  void variables() {
    for (const Rgameint& v : m.gameints) {
      if (v.name.empty()) continue;
      FieldWriter f(w);
      variablefields(f.keys("i"), described(v));
      f.end("ix");
    }
  }

  void functions() {
    named(m.functionslots, &Rfunction::scriptname, "u", [](auto& s, Rfunction& fn) { functionfields(s, fn); });
  }

  void textlines() {
    for (int n = 1; n <= maxtextlines; ++n) {
      FieldWriter f(w);
      textlinefields(f.keys("z", i(n)), described(m.textlines[n]));
      f.end("zx;" + i(n));
    }
  }

  void items() {
    named(m.gameitems, &RItem::name, "m", [](auto& s, RItem& it) { itemfields(s, it); });
  }

  void rooms() {
    for (const Rroom& r : m.rooms) {
      if (r.name.empty()) continue;
      FieldWriter f(w);
      roomfields(f.keys("r", r.name), described(r));
      f.end();
      writewalkmap(w, r);
    }
  }

  void objects() {
    for (const Rroom& r : m.rooms) {
      if (r.name.empty() || !r.objekt.allocated()) continue;
      const auto& slots = r.objekt.get();
      // The slots that hold an object, in the order of the room's object
      // records that follow; every other slot is empty, also those of objects
      // removed in play.
      std::string held = "ox;" + r.name;
      for (long k = slots.lo; k <= slots.hi; ++k)
        if (!slots[k].instance.empty()) held += ";" + i(k);
      w.line(held);
      for (const Rroomobj& o : slots) {
        if (o.instance.empty()) continue;
        FieldWriter f(w);
        objectfields(f.keys("o", r.name, o.instance), described(o));
        f.end();
        writeten(w, o.zustand_speicher);
      }
    }
  }

  void groups() {
    for (int n = 1; n <= 25; ++n) {
      const RGroup& g = m.objgroups[n];
      if (g.name.empty()) continue;
      FieldWriter f(w);
      groupfields(f.keys("g", i(n)), described(g));
      f.end();
      FieldWriter shape(w);
      groupshapefields(shape.keys("gx", i(n)), described(g));
      shape.end();
    }
  }

  void characters() {
    for (const Rroomchar& c : m.roomchars) {
      if (c.instance.empty()) continue;
      FieldWriter f(w);
      characterfields(f.keys("c", c.instance), described(c), described(c.walksound_name));
      f.end();
      writeten(w, c.zustandspeicher);
      w.line(i(c.inventory_pos[1]));
      writeinventories(w, c.inventory, c.inventorycount);
      if (c.walkpixel != TPoint2{} || c.walkrest != TPoint2{}) {
        FieldWriter step(w);
        characterstepfields(step.keys("cx", c.instance), described(c.walkpixel), described(c.walkrest));
        step.end();
      }
    }
  }

  void particles() {
    w.line("x");
    FieldWriter f(w);
    particlefields(f, described(m.particlesetup));
    f.end();
  }

  void effects() {
    w.line("f");
    double timerspeed = host().timerspeed();
    bool antialias = host().antialias();
    FieldWriter f(w);
    effectfields(f, described(m.effects), timerspeed, antialias);
    f.end();
  }

  void zoom() {
    w.line("1");
    FieldWriter f(w);
    zoomfields(f, described(m.effects));
    f.end();
  }

  void lightnings() {
    w.line("2");
    for (const Rlightning& l : m.lightnings) {
      FieldWriter f(w);
      lightningfields(f, described(l));
      f.end();
    }
  }

  void language() {
    FieldWriter f(w);
    languagefields(f.keys("l"), described(m.langnum));
    f.end();
  }

  void runfactor() {
    FieldWriter f(w);
    runfactorfields(f.keys("d"), described(m.runfactor));
    f.end();
  }

 private:
  // One record for each element of a table with a name, keyed by the name.
  template <class Table, class Name, class Fields>
  void named(const Table& table, Name name, const char* tag, Fields fields) {
    for (const auto& e : table) {
      if ((e.*name).empty()) continue;
      FieldWriter f(w);
      fields(f.keys(tag, e.*name), described(e));
      f.end();
    }
  }

  Writer& w;
  const MainVars& m;
};

void writetagged(Writer& w) { RecordWriter(w, mv).writeall(); }

// The room a save names: the one a pending room change goes to, else the one
// shown, else (with the screen empty) the one shown last. The empty screen
// between two rooms is no room to load into.
int savedroom(const MainVars& m) {
  constexpr std::string_view pending = "loadroom (";
  const std::string& action = m.pendingaction;
  if (action.starts_with(pending) && action.ends_with(')')) {
    const int r = roomnamed(std::string_view(action).substr(pending.size(), action.size() - pending.size() - 1));
    if (r != -1) return r;
  }
  return m.currentroom != -1 ? m.currentroom : m.lastroomshown;
}

}  // namespace

std::string savefiletext() {
  const MainVars& m = mv;
  Writer w;
  w.line(m.focuschar);
  w.line(m.lastfocuschar);
  w.line(join(i(savedroom(m)), i(m.musiclevel), i(m.inventorynum)));
  w.line(i(m.textfont));
  // The game's own style, not one given for a single room change.
  w.line(i(m.oldtransitionstyle != -1 ? m.oldtransitionstyle : m.transitionstyle));
  w.line(b(m.textshown));
  w.line(i(m.textspeedlevel));
  w.line(u(static_cast<Cardinal>(m.offspeechcolor)));
  w.line(b(m.taskbarshown));
  w.line(b(m.actionlineshown));
  for (int s = 1; s <= maxtimers; ++s)
    if (m.timercounts[s] > 0) {
      w.line(m.timerslots[s]);
      w.line(i(m.timercounts[s]));
    }
  w.line("end");
  w.line(b(m.textmode.intextscene));
  w.line(i(m.textmode.currentlevel));
  w.line(m.textmode.name_of_scene);
  writeinventories(w, m.inventories, m.inventorycounts);
  writetagged(w);
  // A trailer that the format's readers ignore: it lets a cut file be told
  // from a whole one.
  w.line("e;" + i(w.lines));
  return std::move(w.out);
}

SaveOutcome savegame(int slot) {
  std::string folder = savefolder(slot);
  try {
    setcurrentfolder(folder);
    // The restart point lives in the work folder, which goes with the run.
    writewholefile(joinpath(folder, savefilename(slot)), savefiletext(),
                   slot == 99 ? Durability::run : Durability::disk);
  } catch (const InOutError& e) {
    logwarning("Game not saved to slot " + inttostr(slot) + ": " + errortext(e));
    return {};
  }
  logengine("Game saved to slot " + inttostr(slot) + ".");
  SaveOutcome done{true, {}};
  if (mv.subroomopen) done.followup.push_back("return()");
  mv.menufadein = false;
  mv.menuroomopen = false;
  return done;
}

}  // namespace qv
