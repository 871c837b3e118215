// Finding game elements by name, and the cache of recently used number variables.
#include "gamedata/lookups.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "gamedata/codepage.h"
#include "gamedata/mainvars.h"
#include "gamedata/textfields.h"

namespace qv {

namespace {

enum class Case { exact, ignored };

char asciilower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal but for the case of ASCII letters, as lowercase() folds them: in a
// double-byte code page a trail byte is no letter, so a character of two bytes
// must be the same two bytes.
bool sameanycase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (!gamemultibyte()) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (asciilower(a[i]) != asciilower(b[i])) return false;
    return true;
  }
  for (std::size_t i = 0, step = 1; i < a.size(); i += step) {
    step = charsize(a, i);
    if (charsize(b, i) != step) return false;
    if (step == 1 ? asciilower(a[i]) != asciilower(b[i]) : a.substr(i, step) != b.substr(i, step)) return false;
  }
  return true;
}

// The first of slots lo..last (last clamped to the table) whose field equals
// name, read through const slot by slot. Ignoring case compares ASCII letters
// lower-cased.
template <class Tab, class T>
int searchnamed(const Tab& table, std::string T::*field, std::string_view name, long last,
                Unnamed unnamed, Case rule) {
  if (name.empty() && unnamed == Unnamed::skipped) return -1;
  last = std::min(last, Tab::hi);
  for (long i = Tab::lo; i <= last; ++i) {
    const std::string& slot = table[i].*field;
    if (rule == Case::exact ? slot == name : sameanycase(slot, name)) return static_cast<int>(i);
  }
  return -1;
}

// An index that gave another slot than the search of the whole table: a
// writer of names the index did not hear of.
[[maybe_unused]] void staleindex(std::string_view name, long indexed, long searched) {
  std::fprintf(stderr, "name index: \"%.*s\" gave slot %ld, the table holds it first in %ld\n",
               static_cast<int>(name.size()), name.data(), indexed, searched);
  std::abort();
}

// The same answer; a table that keeps an index of the field gives it from the
// index when case counts.
template <class Tab, class T>
int firstnamed(const Tab& table, std::string T::*field, std::string_view name, long last,
               Unnamed unnamed, Case rule = Case::exact) {
  if constexpr (requires { table.firstunnamed(); }) {
    if (rule == Case::exact && field == Tab::namefield) {
      if (name.empty() && unnamed == Unnamed::skipped) return -1;
      const long i = name.empty() ? table.firstunnamed() : table.nextnamed(name);
      const int found = i <= std::min(last, Tab::hi) ? static_cast<int>(i) : -1;
#ifdef PLAYER_CHECK_NAME_INDEX
      if (const int searched = searchnamed(table, field, name, last, unnamed, rule); searched != found)
        staleindex(name, found, searched);
#endif
      return found;
    }
  }
  return searchnamed(table, field, name, last, unnamed, rule);
}

template <class Tab>
int firstnamed(const Tab& table, std::string_view name, long last = Tab::hi,
               Unnamed unnamed = Unnamed::skipped) {
  return firstnamed(table, &std::remove_cvref_t<decltype(table[Tab::lo])>::name, name, last, unnamed);
}

const MainVars& tables() { return mv; }

}  // namespace

int roomindex(std::string_view name, Unnamed unnamed) {
  return firstnamed(tables().rooms, name, maxrooms, unnamed);
}

int objindex(std::string_view name) { return firstnamed(tables().gameobjs, name); }

int charindex(std::string_view name) { return firstnamed(tables().characters, name); }

int roomnamed(std::string_view name, Unnamed unnamed) {
  return firstnamed(tables().rooms, name, tables().roomcount, unnamed);
}

int itemindex(std::string_view name, Unnamed unnamed) {
  return firstnamed(tables().gameitems, name, maxitems, unnamed);
}

int itemnamed(std::string_view name, Unnamed unnamed) {
  return firstnamed(tables().gameitems, name, tables().itemcount, unnamed);
}

int roomcharslot(std::string_view name, int last) {
  return firstnamed(tables().roomchars, &Rroomchar::instance, name, last, Unnamed::skipped);
}

int cutsceneslot(std::string_view name, Unnamed unnamed) {
  return firstnamed(tables().cutscenes, name, maxcutscenes, unnamed);
}

int itemindexanycase(std::string_view name) {
  return firstnamed(tables().gameitems, &RItem::name, name, maxitems, Unnamed::skipped, Case::ignored);
}

int languageslot(std::string_view name) {
  return firstnamed(tables().langs, &RLang::name, name, maxlangs, Unnamed::skipped, Case::ignored);
}

int dsppreset(std::string_view name) {
  const auto& dsps = tables().dsps;
  return firstnamed(dsps, &Rdsp::name, name, dsps.hi, Unnamed::skipped, Case::ignored);
}

int groupslot(std::string_view name) { return firstnamed(tables().objgroups, name); }

int boolslot(std::string_view name, Unnamed unnamed) {
  return firstnamed(tables().gamebools, name, maxgamebools, unnamed);
}

int gameintslot(std::string_view name, Unnamed unnamed) {
  return firstnamed(tables().gameints, name, maxgameints, unnamed);
}

int nextgameintslot(std::string_view name, int after) {
  const long i = tables().gameints.nextnamed(name, after + 1L);
  const int found = i <= maxgameints ? static_cast<int>(i) : -1;
#ifdef PLAYER_CHECK_NAME_INDEX
  int searched = -1;
  for (int k = std::max(after + 1, 1); k <= maxgameints && searched < 0 && !name.empty(); ++k)
    if (tables().gameints[k].name == name) searched = k;
  if (searched != found) staleindex(name, found, searched);
#endif
  return found;
}

int textlineslot(std::string_view name, Unnamed unnamed) {
  return firstnamed(tables().textlines, name, maxtextlines, unnamed);
}

int listindex(const StringList& list, std::string_view text) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (sameanycase(list[i], text)) return static_cast<int>(i);
  return -1;
}

std::string mediafile(std::string_view name) {
  if (name.empty()) return "-1";
  std::string key = lowercase(name);
  const Rmediaspeicher& pool = mv.imagepool;
  for (long i = pool.name.nextstored(pool.name.lo); i <= pool.name.hi; i = pool.name.nextstored(i + 1))
    if (pool.name[i] == key) return pool.name[i] + "." + pool.endung[i];
  return "-1";
}

bool pushrecent(std::string_view name, int slot) {
  for (long i = mv.recentnums.hi; i > mv.recentnums.lo; --i)
    mv.recentnums[i] = mv.recentnums[i - 1];
  mv.recentnums[1] = Rrecentnum{std::string(name), slot};
  return true;
}

double roomcellsize(int room) {
  const MainVars& c = tables();
  if (c.rooms.valid(room) && c.rooms[room].doppelwalkmap) return c.halfcellsize;
  return c.cellsize;
}

}  // namespace qv
