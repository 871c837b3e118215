// The reader of a save file's lines. It runs twice over the same lines: a
// check pass that changes nothing, then, only when the whole file read in the
// check, the pass that applies it. The parts before the tagged records are
// read in savereader.cpp, the tagged records in saverecordreaders.cpp.
#pragma once

#include <charconv>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/memberreader.h"
#include "gamedata/savefields.h"
#include "gamedata/textfields.h"

namespace qv {

// What applying a record read from the file does; empty when it changes
// nothing.
using Apply = std::function<void()>;

// A whole file ends with the trailer this player writes, or with the "d"
// record the format writes last, or has no tagged records at all (and then
// ends with the inventories: true). Anything else ends early.
bool endsplain(std::string_view last, std::size_t lines, const std::string& member);

class SaveReader {
 public:
  SaveReader(const std::string& member, const StringList& lines, bool apply)
      : r_(member, lines), lines_(lines), applying_(apply) {}

  // The statements the applied file asks for, in file order.
  StringList statements;

  // Reads the whole file, and in the apply pass puts it in place; throws
  // LoadError at the first line that does not read.
  void read();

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

  // The parts before the tagged records (savereader.cpp).
  void checkwhole();
  void resetbeforereading();
  Apply readheader();
  Apply readtimers();
  Apply readtextscene();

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

  Inventories readinventories();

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

  WalkmapLine readwalkmap();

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

  Apply readtagged(const std::string& line);

 public:
  // The reading of each record kind, which the record table names (of its own
  // line, or with companion set of its companion line), and their helpers
  // (saverecordreaders.cpp).
  using Record = Apply (SaveReader::*)(const std::string& line, bool companion);
  std::string exact(const std::string& hex);
  Apply rows(const std::string& line, bool);
  Apply textsceneplace(const std::string& line, bool);
  Apply readbooleanmark();
  Apply booleans(const std::string& line, bool mark);
  Apply variables(const std::string& line, bool exact);
  Apply readexactvariable(const std::string& line);
  Apply functions(const std::string& line, bool);
  static void nametextline(RTextline& t, int n);
  Apply textlines(const std::string& line, bool exact);
  Apply readexacttextline(const std::string& line);
  Apply items(const std::string& line, bool);
  Apply rooms(const std::string& line, bool);
  Apply readobjectslots(const std::string& line);
  Apply objects(const std::string& line, bool slots);
  Apply groups(const std::string& line, bool shape);
  Apply language(const std::string& line, bool);
  Apply characters(const std::string& line, bool step);
  Apply readcharacterstep(const std::string& line);
  static std::string particlestatement(const Rparticlesetup& p);
  Apply particles(const std::string&, bool);
  Apply effects(const std::string&, bool);
  Apply zoom(const std::string&, bool);
  Apply lightnings(const std::string&, bool);
  Apply runfactor(const std::string& line, bool);
  static void restarteffects(Reffects& e);
};

}  // namespace qv
