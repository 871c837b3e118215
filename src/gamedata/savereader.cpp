// Reading a save file and loading a slot. The reader runs twice over the same
// lines: a check pass that changes nothing, then, only when the whole file read
// in the check, the pass that applies it.
#include <cmath>
#include <charconv>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "gamedata/errors.h"
#include "gamedata/folders.h"
#include "gamedata/hostservices.h"
#include "gamedata/limits.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/memberreader.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/numbers.h"
#include "gamedata/random.h"
#include "gamedata/savefields.h"
#include "gamedata/savegames.h"
#include "gamedata/saverecords.h"
#include "gamedata/textfields.h"
#include "gamedata/wholefile.h"
#include "platform/audio.h"

namespace qv {

namespace {

// A whole file ends with the trailer this player writes, or with the "d"
// record the format writes last, or has no tagged records at all (and then
// ends with the inventories: true). Anything else ends early.
bool endsplain(std::string_view last, std::size_t lines, const std::string& member) {
  const std::string tag = getfield(last, 1);
  if (tag == "e") {
    if (getfield(last, 2) != std::to_string(lines - 1))
      throw LoadError(member, static_cast<int>(lines), "the file is not whole");
    return false;
  }
  if (tag == "d") return false;
  if (last == "end") return true;
  throw LoadError(member, static_cast<int>(lines), "the file ends early");
}

// The number of lines of a text as splitlines counts them, and its last line,
// from one pass that keeps nothing.
std::pair<std::size_t, std::string_view> textlines(std::string_view text) {
  std::size_t lines = 0, start = 0, laststart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') continue;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++lines;
    laststart = start;
    start = i + 1;
  }
  if (start < text.size()) return {lines + 1, text.substr(start)};
  const std::string_view last = text.substr(laststart, start - laststart);
  return {lines, last.substr(0, last.find_first_of("\r\n"))};
}

// Whether a save's text can be whole, judged before it is split into lines:
// a damaged file is refused at the cost of one pass over it.
void checkending(const std::string& text, const std::string& member) {
  if (text.empty()) throw LoadError(member, 0, "the file is empty");
  const auto [lines, last] = textlines(text);
  // Every line of a save ends with a line end; a file cut inside a line does not.
  if (text.back() != '\n' && text.back() != '\r')
    throw LoadError(member, static_cast<int>(lines), "the file ends inside a line");
  endsplain(last, lines, member);
}

// A save's bytes, refused before they are read when the file is larger than
// the save limit.
std::string readsavetext(const std::string& path, const std::string& member) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > limits().savebytes())
    throw LoadError(member, 0, "refused, larger than the limit of " + std::to_string(limits().savemb) +
                                   " MB for a save");
  return readwholefile(path);
}

// What applying a record read from the file does; empty when it changes
// nothing.
using Apply = std::function<void()>;

class SaveReader {
 public:
  SaveReader(const std::string& member, const StringList& lines, bool apply)
      : r_(member, lines), lines_(lines), applying_(apply) {}

  // The statements the applied file asks for, in file order.
  StringList statements;

  // Each part of the file is read into what it holds, which the apply pass
  // then puts in place; the check pass only reads.
  void read() {
    checkwhole();
    apply([this] { resetbeforereading(); });
    apply(readheader());
    apply(readtimers());
    apply(readtextscene());
    Inventories inventories = readinventories();
    apply([inventories] { inventories.putinto(mv.inventories, mv.inventorycounts); });
    if (endsplain_ && !r_.atend()) r_.fail("the file ends early");
    while (const std::string* line = r_.nextifany()) apply(readtagged(*line));
  }

 private:
  MemberReader r_;
  const StringList& lines_;
  bool applying_;
  int lastint_ = 0;  // the variable slot the last "i" record filled
  bool exactbools_ = false;  // a "bx" line came: "b" records create booleans
  // Per room (by number) the object slots that the room's next "o" records
  // fill, from its "ox" line.
  std::map<int, std::deque<long>> objectslots_;
  bool endsplain_ = false;  // the file should end with the inventories

  void apply(const Apply& a) {
    if (applying_ && a) a();
  }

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

  // Reads a record's fields from its description, from field `first` of the
  // line on; endline goes on with the next line of the file.
  class FieldReader {
   public:
    FieldReader(SaveReader& r, std::string line, int first) : r_(r), line_(std::move(line)), n_(first) {}

    template <class T, class Miss = savefield::Required>
    void integer(T& v, Miss miss = {}) {
      std::string s = field();
      if (empty(s, v, miss)) return;
      int n = r_.toint(s);
      if constexpr (std::is_same_v<Miss, savefield::Range>) r_.inrange(n, miss.lo, miss.hi, miss.what);
      v = static_cast<T>(n);
    }
    template <class Miss = savefield::Required>
    void flag(bool& v, Miss miss = {}) {
      std::string s = field();
      if (!empty(s, v, miss)) v = r_.tobool(s);
    }
    template <class T>
    void unsign(T& v) {
      v = static_cast<T>(r_.tounsigned(field()));
    }
    void yesno(bool& v) { v = field() == "yes"; }
    template <class T, class Miss = savefield::Required>
    void real(T& v, Miss miss = {}) {
      std::string s = field();
      if (!empty(s, v, miss)) v = static_cast<T>(r_.toreal(s));
    }
    template <class T, class Miss = savefield::Required>
    void rounded(T& v, Miss miss = {}) {
      real(v, miss);
    }
    void digit(int& v, int max) {
      std::string s = field();
      v = s.size() == 1 && s[0] >= '0' && s[0] <= '0' + max ? s[0] - '0' : 0;
    }
    void text(std::string& v) { v = field(); }
    void name(std::string& v) { v = field(); }
    void constant(const char*) { field(); }
    void endline() {
      line_ = r_.next();
      n_ = 1;
    }

   private:
    std::string field() { return getfield(line_, n_++); }
    template <class T, class Miss>
    static bool empty(const std::string& s, T& v, const Miss& miss) {
      if (!s.empty()) return false;
      if constexpr (std::is_same_v<Miss, savefield::Keep>) {
        return true;
      } else if constexpr (requires { miss.value(); }) {
        v = static_cast<T>(miss.value());
        return true;
      } else if constexpr (requires { miss.value; }) {
        v = static_cast<T>(miss.value);
        return true;
      } else {
        return false;  // the conversion of the empty field fails
      }
    }
    SaveReader& r_;
    std::string line_;
    int n_;
  };

  // Reads the exact texts of an extension line into the texts of a
  // description, from field `first` on; the other fields are passed over.
  class ExactReader {
   public:
    ExactReader(SaveReader& r, const std::string& line, int first) : r_(r), line_(line), n_(first) {}
    template <class... T>
    void integer(const T&...) {}
    template <class... T>
    void flag(const T&...) {}
    template <class T>
    void unsign(T&) {}
    void yesno(bool&) {}
    template <class... T>
    void real(const T&...) {}
    template <class... T>
    void rounded(const T&...) {}
    void digit(int&, int) {}
    void text(std::string& v) { v = r_.exact(getfield(line_, n_++)); }
    void name(std::string&) {}
    void constant(const char*) {}
    void endline() {}

   private:
    SaveReader& r_;
    const std::string& line_;
    int n_;
  };

  void checkwhole() {
    if (lines_.empty()) throw LoadError(r_.member(), 0, "the file is empty");
    endsplain_ = endsplain(lines_.back(), lines_.size(), r_.member());
  }

  void resetbeforereading() {
    // Characters never reached have no instance: they are not stored by looking.
    auto& chars = mv.roomchars;
    for (long i = chars.nextstored(chars.lo); i <= chars.hi; i = chars.nextstored(i + 1))
      if (!std::as_const(chars)[i].instance.empty()) chars[i].speaktime = 0;
    mv.waitcount = mv.waitloop1 = mv.waitloop2 = 0;
    // The loop1 block's column; the event queue may be running the very block
    // that loads, which goes on after the load.
    mv.cursorcols[loop1source.cursor] = 1;
    mv.pendinghandler.clear();
    mv.offspeechtime = 0;
    auto stop = [](Cardinal h) {
      if (h != 0) audio::channelstop(h);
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

  Apply readheader() {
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
    return [=] {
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
    };
  }

  Apply readtimers() {
    std::vector<std::pair<std::string, int>> timers;
    for (int slot = 1;; ++slot) {
      const std::string& statement = r_.next("the \"end\" of the deferred statements");
      if (statement == "end") break;
      int count = toint(next());
      if (slot > maxtimers) r_.fail("more than " + std::to_string(maxtimers) + " deferred statements");
      timers.emplace_back(statement, count);
    }
    return [timers = std::move(timers)] {
      for (auto& t : mv.timerslots) t.clear();
      mv.timercounts.fill(0);
      for (std::size_t k = 0; k < timers.size(); ++k) {
        mv.timerslots[static_cast<long>(k) + 1] = timers[k].first;
        mv.timercounts[static_cast<long>(k) + 1] = timers[k].second;
      }
    };
  }

  Apply readtextscene() {
    bool in = tobool(next());
    int level = inrange(toint(next()), 0, 9, "text-scene level");
    std::string name = next();
    return [=] {
      mv.textmode.intextscene = in;
      mv.textmode.currentlevel = level;
      mv.textmode.name_of_scene = name;
      mv.textmode.phase = 1;
    };
  }

  // Five lists of items with their counts, as the file gives them.
  struct Inventories {
    Arr<StringList, 1, 5> names;
    Arr<std::vector<int>, 1, 5> counts;
    void putinto(Arr<StringList, 1, 5>& into, Arr<TIntegerList, 1, 5>& intocounts) const {
      for (int k = 1; k <= 5; ++k) {
        into[k] = names[k];
        intocounts[k].Clear();
        for (int c : counts[k]) intocounts[k].Add(c);
      }
    }
  };

  Inventories readinventories() {
    Inventories read;
    int k = 1;
    for (;;) {
      const std::string& line = r_.next("the \"end\" of the inventories");
      if (line == "end") return read;
      if (line == "next") {
        ++k;
        continue;
      }
      if (k > 5) r_.fail("more than five inventories");
      std::string c = f(line, 2);
      read.counts[k].push_back(c.empty() ? 1 : toint(c));
      read.names[k].push_back(f(line, 1));
    }
  }

  // Ten values each followed by ";".
  template <class T>
  Arr<T, 1, 10> readten() {
    const std::string& line = next();
    Arr<T, 1, 10> v;
    for (int k = 1; k <= 10; ++k) v[k] = static_cast<T>(toint(f(line, k)));
    return v;
  }

  // A room's walk-map line, checked; put sets the blocked flags it gives.
  struct WalkmapLine {
    const std::string* line;
    int rows, cols;
    void put(Rwalkmap& map) const {
      std::size_t p = 0;
      for (int y = 1; y <= rows; ++y) {
        if ((*line)[p] == '2') {
          for (int x = 1; x <= cols; ++x) map[x][y].blocked = 1;
          ++p;
          continue;
        }
        for (int x = 1; x <= cols; ++x) map[x][y].blocked = (*line)[p + static_cast<std::size_t>(x) - 1] == '1';
        p += static_cast<std::size_t>(cols);
      }
    }
  };

  WalkmapLine readwalkmap() {
    const std::string& line = next();
    long cells = 0;
    for (char c : line) cells += c == '2' ? 72 : 1;
    bool current = cells > 5000;
    int rows = current ? 96 : 48, cols = current ? 192 : 72;
    std::size_t p = 0;
    for (int y = 1; y <= rows; ++y) {
      if (p >= line.size()) r_.fail("the walk-map line is short");
      if (line[p] == '2') {
        ++p;
        continue;
      }
      if (p + static_cast<std::size_t>(cols) > line.size()) r_.fail("the walk-map line is short");
      p += static_cast<std::size_t>(cols);
    }
    return {&line, rows, cols};
  }

  // The room a record names: any slot, so that no room is stored by the search.
  static int findroom(const std::string& name) { return roomindex(name); }

  // The fields after the keys of a tagged record, read into a copy of the
  // target (a default value without one).
  template <class T, class Fields>
  T readfields(const std::string& line, int first, const T* target, Fields fields) {
    T v = target ? *target : T{};
    FieldReader fr(*this, line, first);
    fields(fr, v);
    return v;
  }
  // Applying puts the value read in place of the target, when there is one.
  template <class T>
  static Apply put(T* target, T v) {
    if (!target) return {};
    return [target, v = std::move(v)] { *target = v; };
  }
  template <class T, class Fields>
  Apply readrecord(const std::string& line, int first, T* target, Fields fields) {
    return put(target, readfields(line, first, target, fields));
  }

  // The record kinds by their tag, the first field of the line, or their
  // companion tag. The tag "e" (the trailer) and unknown tags are passed over.
  Apply readtagged(const std::string& line) {
    const std::string tag = f(line, 1);
    for (const auto& kind : saverecordkinds<SaveReader>) {
      if (tag == kind.tag) return (this->*kind.record)(line, false);
      if (!kind.companion.empty() && tag == kind.companion) return (this->*kind.record)(line, true);
    }
    return {};
  }

 public:
  // The reading of each record kind, which the record table names (of its own
  // line, or with companion set of its companion line), and their helpers.
  using Record = Apply (SaveReader::*)(const std::string& line, bool companion);

  std::string exact(const std::string& hex) {
    try {
      return unhextext(hex);
    } catch (const ConvertError& e) {
      r_.fail(e.what());
    }
  }

  Apply rows(const std::string& line, bool) {
    int scene = -1;
    for (int i = 1; i <= maxcutscenes && scene < 0; ++i)
      if (mv.cutscenes[i].name == f(line, 2) && !mv.cutscenes[i].name.empty()) scene = i;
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
    if (scene < 0) return {};
    return [scene, levels] {
      for (int level = 1; level <= 9; ++level) mv.textmode.rows[scene][level] = levels[level];
    };
  }

  // "bx": the booleans that follow are the whole table.
  Apply readbooleanmark() {
    return [this] {
      exactbools_ = true;
      for (RGamebool& g : mv.gamebools) g = RGamebool{};
    };
  }

  Apply booleans(const std::string& line, bool mark) {
    if (mark) return readbooleanmark();
    const std::string name = f(line, 2);
    RGamebool* target = nullptr;
    for (RGamebool& g : mv.gamebools)
      if (!g.name.empty() && g.name == name) {
        target = &g;
        break;
      }
    RGamebool v = readfields(line, 3, target, [](auto& s, RGamebool& g) { booleanfields(s, g); });
    if (target) return put(target, v);
    // After a "bx" line a boolean the game does not have yet is created.
    return [this, name, v] {
      if (!exactbools_) return;
      for (RGamebool& g : mv.gamebools)
        if (g.name.empty()) {
          g = v;
          g.name = name;
          return;
        }
    };
  }

  Apply variables(const std::string& line, bool exact) {
    if (exact) return readexactvariable(line);
    Rgameint read = readfields(line, 2, static_cast<Rgameint*>(nullptr),
                               [](auto& s, Rgameint& v) { variablefields(s, v); });
    return [this, read = std::move(read)] {
      lastint_ = 0;
      for (int n = 1; n <= maxgameints; ++n) {
        Rgameint& v = mv.gameints[n];
        if (!v.name.empty()) continue;
        v = read;
        lastint_ = n;
        return;
      }
    };
  }

  // "ix": the exact name and text of the variable the last "i" record filled.
  Apply readexactvariable(const std::string& line) {
    Rgameint v;
    ExactReader er(*this, line, 2);
    variablefields(er, v);
    return [this, name = v.name, text = v.text] {
      if (lastint_ <= 0) return;
      mv.gameints[lastint_].name = name;
      mv.gameints[lastint_].text = text;
    };
  }

  Apply functions(const std::string& line, bool) {
    std::string name = f(line, 2);
    Rfunction read = readfields(line, 3, static_cast<Rfunction*>(nullptr),
                                [](auto& s, Rfunction& v) { functionfields(s, v); });
    return [name, loopcount = read.loopcount] {
      for (const Rfunction& fn : mv.functionslots)
        if (fn.scriptname == name) return;
      for (int n = 1; n <= maxfunctions; ++n) {
        Rfunction& fn = mv.functionslots[n];
        if (!fn.scriptname.empty()) continue;
        fn.scriptname = name;
        fn.loopcount = loopcount;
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
    };
  }

  // A text line's name is its number when the file gives none, and a line
  // without text is free.
  static void nametextline(RTextline& t, int n) {
    if (t.name.empty()) t.name = std::to_string(n);
    if (t.realtext.empty()) t.name.clear();
  }

  Apply textlines(const std::string& line, bool exact) {
    if (exact) return readexacttextline(line);
    int n = inrange(toint(f(line, 2)), 1, maxtextlines, "text line");
    return readrecord(line, 3, &mv.textlines[n], [n](auto& s, RTextline& t) {
      textlinefields(s, t);
      nametextline(t, n);
    });
  }

  Apply readexacttextline(const std::string& line) {
    int n = inrange(toint(f(line, 2)), 1, maxtextlines, "text line");
    RTextline t = mv.textlines[n];
    ExactReader er(*this, line, 3);
    textlinefields(er, t);
    nametextline(t, n);
    return put(&mv.textlines[n], std::move(t));
  }

  Apply items(const std::string& line, bool) {
    const int slot = itemindex(f(line, 2));
    RItem* target = slot > 0 ? &mv.gameitems[slot] : nullptr;
    return readrecord(line, 3, target, [](auto& s, RItem& it) {
      itemfields(s, it);
      it.zustand_speicher.fill(0);
    });
  }

  // The fields of a room that its record gives, read apart from the room.
  struct RoomView {
    TPoint position, sollpos;
    Arr<int, 1, 3> light, lightist;
  };

  Apply rooms(const std::string& line, bool) {
    int n = findroom(f(line, 2));
    Rroom* room = n > 0 ? &mv.rooms[n] : nullptr;
    RoomView v;
    if (room) v = {room->position, room->sollpos, room->light, room->lightist};
    FieldReader fr(*this, line, 3);
    roomfields(fr, v);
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
  Apply readobjectslots(const std::string& line) {
    int n = findroom(f(line, 2));
    std::deque<long> slots;
    for (int k = 3;; ++k) {
      std::string s = f(line, k);
      if (s.empty()) break;
      slots.push_back(inrange(toint(s), 1, 200, "object slot"));
    }
    return [this, n, slots = std::move(slots)] {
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

  Apply objects(const std::string& line, bool slots) {
    if (slots) return readobjectslots(line);
    int n = findroom(f(line, 2));
    Rroomobj* obj = nullptr;
    std::string instance = f(line, 3);
    auto listed = objectslots_.find(n);
    if (listed != objectslots_.end() && !listed->second.empty()) {
      // The slot the "ox" line gave: the object is there even when it was
      // removed in play since.
      obj = &mv.rooms[n].objekt.edit()[listed->second.front()];
      listed->second.pop_front();
    } else if (n > 0 && mv.rooms[n].objekt.allocated()) {
      for (Rroomobj& o : mv.rooms[n].objekt.edit())
        if (!o.instance.empty() && o.instance == instance) {
          obj = &o;
          break;
        }
    }
    Rroomobj v = obj ? *obj : Rroomobj{};
    v.instance = instance;
    FieldReader fr(*this, line, 4);
    objectfields(fr, v);
    v.zustand_speicher = readten<ShortInt>();
    return put(obj, std::move(v));
  }

  Apply groups(const std::string& line, bool) {
    int n = inrange(toint(f(line, 2)), 1, 25, "group");
    return readrecord(line, 3, &mv.objgroups[n], [](auto& s, RGroup& g) { groupfields(s, g); });
  }

  Apply language(const std::string& line, bool) {
    int n = readfields(line, 2, static_cast<int*>(nullptr), [](auto& s, int& v) { languagefields(s, v); });
    return [n] {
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
    };
  }

  Apply characters(const std::string& line, bool) {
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
    c.charzoom_ist = c.charzoom_soll;
    c.lastwalkto = {99, 99};
    c.zustandspeicher = readten<Byte>();
    for (int k = 2; k <= 5; ++k) c.inventory_pos[k] = 1;
    c.inventory_pos[1] = toint(next());
    readinventories().putinto(c.inventory, c.inventorycount);
    // The name becomes part of a statement and then a file name: only a plain
    // name may go there.
    bool plain = issafename(sound) && sound.find_first_of("();") == std::string::npos;
    if (!sound.empty() && !plain) r_.fail("the walk sound \"" + sound + "\" is not a plain name");
    if (!ch) return {};
    return [this, ch, c = std::move(c), sound] {
      *ch = c;
      if (!sound.empty()) statements.push_back("setwalksound (" + ch->instance + " ; " + sound + ")");
    };
  }

  static std::string particlestatement(const Rparticlesetup& p) {
    std::string obj = p.objtype == 0 ? "nix"
                      : Table<Robj, 1, maxgameobjs>::valid(p.objtype) ? mv.gameobjs[p.objtype].name
                                                                      : std::string();
    return "setparticles (" + obj + ";" + std::to_string(p.amount) + ";" + std::to_string(151 - p.interval) + ";" +
           std::to_string(p.angle) + ";" + std::to_string(p.rotation) + ";" + std::to_string(p.spread) + ")";
  }

  Apply particles(const std::string&, bool) {
    Rparticlesetup p = readfields(next(), 1, &mv.particlesetup, [](auto& s, Rparticlesetup& v) { particlefields(s, v); });
    return [this, p] {
      mv.particlesetup = p;
      statements.push_back(particlestatement(p));
    };
  }

  Apply effects(const std::string&, bool) {
    Reffects e = mv.effects;
    e.motionblur_on = false;
    e.motionblur_flag = false;
    double timerspeed = 0;
    bool antialias = false;
    FieldReader fr(*this, next(), 1);
    effectfields(fr, e, timerspeed, antialias);
    return [e, timerspeed, antialias]() mutable {
      restarteffects(e);
      mv.effects = e;
      host().settimerspeed(timerspeed);
      host().setantialias(antialias);
    };
  }

  Apply zoom(const std::string&, bool) {
    return readrecord(next(), 1, &mv.effects, [](auto& s, Reffects& e) { zoomfields(s, e); });
  }

  Apply lightnings(const std::string&, bool) {
    std::vector<Apply> each;
    for (Rlightning& l : mv.lightnings)
      each.push_back(readrecord(next(), 1, &l, [](auto& s, Rlightning& v) { lightningfields(s, v); }));
    return [each = std::move(each)] {
      for (const Apply& a : each) a();
    };
  }

  Apply runfactor(const std::string& line, bool) {
    return readrecord(line, 2, &mv.runfactor, [](auto& s, double& v) { runfactorfields(s, v); });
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

namespace {

// The lines of a save's text, read whole once without changing anything;
// throws LoadError when the file would be refused.
StringList checkedlines(const std::string& text, const std::string& member) {
  checkending(text, member);
  StringList lines = splitlines(text);
  SaveReader(member, lines, false).read();
  return lines;
}

// The text of a slot's file, read and checked whole without changing
// anything; throws when the file would be refused.
std::string checkedsavetext(int slot) {
  const std::string name = savefilename(slot);
  std::string text = readsavetext(joinpath(savefolder(slot), name), name);
  (void)checkedlines(text, name);
  return text;
}

// The file of the load that waits for the screen to empty, as it was checked
// when the load was asked for: that text is what the load applies.
struct HeldLoad {
  int slot = 0;
  std::string text;
};
HeldLoad held;

void lognotloaded(int slot, const std::exception& e) {
  logengine("Saveslot " + inttostr(slot) + " not loaded: " + errortext(e));
}

}  // namespace

StringList applysavefile(const std::string& text, const std::string& member) {
  const StringList lines = checkedlines(text, member);
  SaveReader apply(member, lines, true);
  apply.read();
  return std::move(apply.statements);
}

bool saveloads(int slot) {
  try {
    (void)checkedsavetext(slot);
    return true;
  } catch (const std::exception& e) {
    lognotloaded(slot, e);
    return false;
  }
}

StringList loadgame(int slot) {
  if (slot != 99 && slot != -1) {
    std::string folder = savefolder(slot);
    try {
      setcurrentfolder(folder);
    } catch (const InOutError& e) {
      lognotloaded(slot, e);
      return {};
    }
    if (slot >= 0 && !std::filesystem::is_regular_file(joinpath(folder, savefilename(slot)))) return {};
    if (slot < 0) return {};
  }
  if (mv.fadestate != FadeState::leer) {
    // Leaving the room cannot be undone: a file that would be refused is
    // refused now, while the game goes on as it was. The text checked here is
    // the one applied once the screen is empty.
    std::string text;
    try {
      text = checkedsavetext(slot);
    } catch (const std::exception& e) {
      lognotloaded(slot, e);
      return {};
    }
    mv.pendingloadslot = slot;
    held = {slot, std::move(text)};
    mv.fadevalue = 255;
    mv.transitionstyle = 0;
    mv.fadestate = FadeState::fadeout;
    mv.pendingaction = "\"loadgame\"";
    return {};
  }
  // A deferred load applies the text it checked; without one held for its
  // slot (an empty text is never a save), the file is read now.
  std::string text;
  if (slot == -1) {
    slot = mv.pendingloadslot;
    if (held.slot == slot) text = std::move(held.text);
    held = {};
  }
  std::string folder = savefolder(slot);
  std::string name = savefilename(slot);
  StringList followup;
  try {
    setcurrentfolder(folder);
    if (text.empty()) text = readsavetext(joinpath(folder, name), name);
    followup = applysavefile(text, name);
  } catch (const std::exception& e) {
    lognotloaded(slot, e);
    return {};
  }
  logengine("Saveslot " + inttostr(slot) + " loaded.");
  if (mv.subroomopen) followup.push_back("return()");
  mv.menufadein = false;
  mv.menuroomopen = false;
  if (slot != 99 && mv.currentroom >= 1 && mv.currentroom <= maxrooms)
    followup.push_back("loadroom (" + mv.rooms[mv.currentroom].name + ")");
  return followup;
}

}  // namespace qv
