// Finding game elements by name, and the cache of recently used number variables.
#include "gamedata/lookups.h"

#include <algorithm>

#include "gamedata/mainvars.h"
#include "gamedata/textfields.h"

namespace qv {

namespace {
// An empty name is a free slot, never an element.
template <class T, long Lo, long Hi>
int findbyname(const Table<T, Lo, Hi>& table, std::string_view name) {
  if (name.empty()) return -1;
  for (long i = Lo; i <= Hi; ++i)
    if (table[i].name == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

int roomindex(std::string_view name) { return findbyname(mv.rooms, name); }

int objindex(std::string_view name) { return findbyname(mv.gameobjs, name); }

int charindex(std::string_view name) { return findbyname(mv.characters, name); }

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

int roomnamed(std::string_view name) {
  const MainVars& c = mv;
  if (name.empty()) return -1;
  const int last = std::clamp(c.roomcount, 0, maxrooms);
  for (int r = 1; r <= last; ++r)
    if (c.rooms[r].name == name) return r;
  return -1;
}

double roomcellsize(int room) {
  const MainVars& c = mv;
  if (c.rooms.valid(room) && c.rooms[room].doppelwalkmap) return c.halfcellsize;
  return c.cellsize;
}

}  // namespace qv
