// game.003: the scripts of rooms, cutscenes, items, room characters, room
// objects and walk-map cells; and the walk-map line of a room block.
#include "gamedata/lookups.h"
#include "gamedata/memberreader.h"
#include "gamedata/memberreaders.h"
#include "gamedata/mainvars.h"
#include "gamedata/scriptblocks.h"
#include "gamedata/textfields.h"

namespace qv {

// Every cell is first reset to blocked with no script flag. The line is then read two characters
// per cell, with x as the outer loop and y as the inner one. Cells outside the grid that is read
// keep the reset values.
void readwalkmapline(Rroom& room, std::string_view line) {
  Rwalkmap& map = room.walkmap.edit();
  for (auto& column : map)
    for (auto& cell : column) {
      cell.blocked = 1;
      cell.scriptflag = 0;
    }
  // A line longer than 15000 characters is read as the 192x96 grid (36864 characters), and any
  // other line as 96x48 (9216 characters). In the small form, only cells with x up to 96 and y up
  // to 48 are written.
  bool full = line.size() > 15000;
  int cols = full ? 192 : 96, rows = full ? 96 : 48;
  std::size_t p = 0;
  for (int x = 1; x <= cols; ++x)
    for (int y = 1; y <= rows; ++y, p += 2) {
      Rwalkcell& cell = map[x][y];
      // Only '1' sets a flag. Any other character, or a position past the end of the line, clears
      // the flag.
      cell.blocked = p < line.size() && line[p] == '1';
      cell.scriptflag = p + 1 < line.size() && line[p + 1] == '1';
    }
}

namespace {

// A header names a room in use; one read with an empty name is a room too.
int findroom(std::string_view name) { return roomnamed(name, Unnamed::matched); }

// Returns the first object slot 1..maxroomobjs whose instance equals the name, or -1. The table is
// checked for allocation before it is searched.
int findroomobj(int room, std::string_view instance) {
  Rroom& r = mv.rooms[room];
  if (!r.objekt.allocated()) return -1;
  for (int k = 1; k <= maxroomobjs; ++k)
    if (r.objekt.get()[k].instance == instance) return k;
  return -1;
}

// Where a block's lines go: an element's list and the comment-stripping call.
struct Target {
  // Null means the block's lines are read and dropped.
  StringList* list = nullptr;
  // kind: 1 room, 2 cutscene, 3 item, 4 room character, 5 room object, 6 walk-map cell. a, b and c
  // hold the indices: the element, then the object slot, or x and y for a cell.
  int kind = 0, a = 0, b = 0, c = 0;
};

// The non-empty lines up to the next "//" line; the "//" line, when there is
// one, is left as the next line of the reader.
StringList readblocklines(MemberReader& r, const StringList& lines, const std::string*& nexthead) {
  StringList out;
  nexthead = nullptr;
  // Empty lines are dropped. At the end of the member, nexthead stays null, and that ends the
  // caller's loop.
  while (const std::string* line = r.nextifany()) {
    if (startswith(*line, "//")) {
      nexthead = line;
      return out;
    }
    if (!line->empty()) out.push_back(*line);
  }
  return out;
}

// Shared by game.003 and game.006: finds the element a header names. Returns
// false for a header of no known kind.
bool findscripttarget(MemberReader& r, const std::string& head, bool soundlists, Target& t, int& cutscenecount,
                      CapacityGuard& cutguard) {
  // game.006 (soundlists) fills the exlist lists and only looks cutscenes up by name. game.003
  // fills the script lists, creates cutscenes in header order and also accepts walk-map headers.
  const bool cutscenesexist = soundlists, walkmaps = !soundlists;
  auto pick = [&](StringList& script, StringList& sounds) { return soundlists ? &sounds : &script; };
  t = Target{};
  // Callers return true after warning, so the header still counts as known and its body is
  // consumed without being stored.
  auto missing = [&](const std::string& what) { r.warn("no " + what + "; its lines are dropped"); };
  if (startswith(head, "//Room")) {
    std::string name = lowercase(frompos(head, 8));
    int n = findroom(name);
    if (n < 0) return missing("room \"" + name + "\""), true;
    t = {pick(mv.rooms[n].skript, mv.rooms[n].exlist), 1, n, 0, 0};
  } else if (startswith(head, "//Cutscene")) {
    std::string name = lowercase(frompos(head, 12));
    if (cutscenesexist) {
      const int i = cutsceneslot(name);
      if (i < 0) return missing("cutscene \"" + name + "\""), true;
      t = {pick(mv.cutscenes[i].skript, mv.cutscenes[i].exlist), 2, i, 0, 0};
      return true;
    }
    // The count rises before the capacity check. A header past the capacity is still counted, but
    // it gets no target and its lines are dropped.
    ++cutscenecount;
    if (!cutguard.fits(cutscenecount)) return true;
    mv.cutscenes[cutscenecount].name = name;
    t = {pick(mv.cutscenes[cutscenecount].skript, mv.cutscenes[cutscenecount].exlist), 2, cutscenecount, 0, 0};
  } else if (startswith(head, "//Item")) {
    std::string name = lowercase(frompos(head, 8));
    const int i = itemindex(name);
    if (i < 0) return missing("item \"" + name + "\""), true;
    t = {pick(mv.gameitems[i].skript, mv.gameitems[i].exlist), 3, i, 0, 0};
    return true;
  } else if (startswith(head, "//Character")) {
    std::string name = lowercase(frompos(head, 13));
    const int i = roomcharslot(name, maxroomchars);
    if (i < 0) return missing("room character \"" + name + "\""), true;
    t = {pick(mv.roomchars[i].charskript, mv.roomchars[i].exlist), 4, i, 0, 0};
    return true;
  } else if (startswith(head, "//Object")) {
    std::string fields = frompos(head, 10);
    std::string inst = lowercase(getfield(fields, 1)), roomname = lowercase(getfield(fields, 2));
    int n = findroom(roomname);
    int k = n < 0 ? -1 : findroomobj(n, inst);
    if (k < 0) return missing("object \"" + inst + "\" in room \"" + roomname + "\""), true;
    t = {pick(mv.rooms[n].objekt[k].skript, mv.rooms[n].objekt[k].exlist), 5, n, k, 0};
  } else if (walkmaps && startswith(head, "//Walkmap")) {
    // A '#' at index 10 selects three-digit coordinates instead of two. With two digits, a rest of
    // "0512hall" gives x 5, y 12 and room "hall".
    bool newform = head.size() >= 11 && head[10] == '#';
    std::string rest = frompos(head, newform ? 12 : 11);
    std::size_t w = newform ? 3 : 2;
    int x = r.toint(rest.substr(0, w));
    // Clamping the start keeps substr valid when the rest is shorter than one field.
    int y = r.toint(rest.substr(std::min(rest.size(), w), w));
    std::string name = rest.size() > 2 * w ? rest.substr(2 * w) : std::string();
    int n = findroom(name);
    if (n < 0) return missing("room \"" + name + "\""), true;
    if (x < 1 || x > walkmapwidth || y < 1 || y > walkmapheight) {
      r.warn("walk-map cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the map");
      return true;
    }
    Rwalkcell& cell = mv.rooms[n].walkmap.edit()[x][y];
    t = {&cell.script.edit(), 6, n, x, y};
  } else {
    // An unknown header kind: the caller warns and skips its lines up to the next "//" line.
    return false;
  }
  return true;
}

}  // namespace

// The block loop of game.003 and game.006.
static int readscriptblocks(MemberReader& r, const StringList& lines, bool soundlists) {
  // Each pass resolves the current header and reads its body. readblocklines then points head at
  // the next "//" line, or at null at the end of the member. Only the first stray or unknown
  // header is warned about.
  int cutscenes = 0;
  CapacityGuard cutguard(r, "cutscenes", maxcutscenes);
  bool warnedstray = false;
  const std::string* head = r.nextifany();
  while (head) {
    const std::string line = *head;
    Target t;
    bool known = startswith(line, "//") &&
                 findscripttarget(r, line, soundlists, t, cutscenes, cutguard);
    if (!known && !warnedstray) {
      warnedstray = true;
      r.warn("a line that opens no block is skipped");
    }
    StringList body = readblocklines(r, lines, head);
    if (t.list) {
      *t.list = std::move(body);
      if (!soundlists && !t.list->empty()) stripcomments(t.kind, t.a, t.b, t.c);
    }
  }
  // The number of cutscene headers seen in game.003, including any past the capacity. It is always
  // 0 for game.006, where cutscenes are only looked up.
  return cutscenes;
}

// Two header lines come before the blocks. A member of fewer than two lines returns 0.
int readscripts(const StringList& lines) {
  MemberReader r("game.003", lines);
  if (r.atend()) return 0;
  r.skip(1);
  if (r.atend()) return 0;
  r.skip(1);
  return readscriptblocks(r, lines, false);
}

// No header lines are skipped here. Cutscene headers are matched against existing cutscenes and
// never create one.
void readsoundlists(const StringList& lines) {
  MemberReader r("game.006", lines);
  readscriptblocks(r, lines, true);
}

}  // namespace qv
