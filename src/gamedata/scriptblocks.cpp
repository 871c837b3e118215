// Brace jump tables (loop blocks as one text, the main script as lines) and the
// removal of "(* ... *)" comments from a script list. Positions count from 1.
#include "gamedata/scriptblocks.h"

#include <string>

#include "gamedata/codepage.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"

namespace qv {

namespace {

using Jumps = Arr<Rjump, 1, maxbraces>;

// The text is indexed from 1 here, as the tables are.
char at(std::string_view s, std::size_t p) { return s[p - 1]; }

// The position of the character after the one at p (within s): a trail byte
// is never a brace.
std::size_t nextpos(std::string_view s, std::size_t p) { return p + charsize(s, p - 1); }

// The position of a text's second character, where the search for braces starts.
std::size_t secondpos(std::string_view s) { return s.empty() ? 2 : nextpos(s, 1); }

// Braces past the table are left out with one warning; the fetcher finds their
// match by scanning.
bool tablefull(int k, const char* where) {
  if (k < maxbraces) return false;
  logengine(std::string("More than ") + std::to_string(maxbraces) + " braces in " + where +
            "; the rest are matched while running");
  return true;
}

void fillloopjumps(Jumps& table, std::string_view text, const char* where) {
  table.fill(Rjump{});
  int k = 0;
  const std::size_t len = text.size();
  // The first character is never an opening brace: a block's own outer braces
  // are not entered.
  for (std::size_t p = secondpos(text); p <= len; p = nextpos(text, p)) {
    if (at(text, p) != '{') continue;
    if (tablefull(k, where)) break;
    ++k;
    table[k].opencol = static_cast<int>(p);
    int depth = 1;
    std::size_t q = p;
    for (;;) {
      q = nextpos(text, q);
      if (q > len) break;
      char ch = at(text, q);
      if (ch == '{') ++depth;
      if (ch == '}' && depth > 0) --depth;
      if (ch == '}' && depth == 0) break;
    }
    table[k].closecol = static_cast<int>(q);
  }
}

StringList* chosenlist(int kind, int a, int b, int c) {
  // Read through const first so that an empty script allocates nothing.
  const MainVars& cmv = mv;
  switch (kind) {
    case 1: return &mv.rooms[a].skript;
    case 2: return &mv.cutscenes[a].skript;
    case 3: return &mv.gameitems[a].skript;
    case 4: return &mv.roomchars[a].charskript;
    case 5:
      if (cmv.rooms[a].objekt[b].skript.empty()) return nullptr;
      return &mv.rooms[a].objekt[b].skript;
    case 6:
      if (cmv.rooms[a].walkmap[b][c].script.get().empty()) return nullptr;
      return &mv.rooms[a].walkmap[b][c].script.edit();
    default: return nullptr;
  }
}

}  // namespace

int bracepositions(int which, std::string_view text) {
  if (which == 1) fillloopjumps(mv.loop1jumps, text, "loop block 1");
  if (which == 2) fillloopjumps(mv.loop2jumps, text, "loop block 2");
  return 0;
}

void scanblocks(int n) {
  const StringList& lines = mv.cutscenes[n].skript;
  auto& table = mv.mainjumps;
  table.fill(Rmainjump{});
  int k = 0;
  const std::size_t last = lines.empty() ? 0 : lines.size() - 1;
  bool full = false;
  for (std::size_t i = 0; i < lines.size() && !full; ++i) {
    const std::string& line = lines[i];
    for (std::size_t p = secondpos(line); p <= line.size(); p = nextpos(line, p)) {
      if (at(line, p) != '{') continue;
      if ((full = tablefull(k, "the main script"))) break;
      ++k;
      table[k].openline = static_cast<int>(i);
      table[k].opencol = static_cast<int>(p);
      int depth = 1;
      std::size_t l = i, q = p;
      for (;;) {
        q = q <= lines[l].size() ? nextpos(lines[l], q) : q + 1;
        if (lines[l].size() >= q) {
          char ch = at(lines[l], q);
          if (ch == '{') ++depth;
          if (ch == '}' && depth > 0) --depth;
        }
        // Column 1 of a continuation line is passed over uncounted.
        if (lines[l].size() < q && l != last) {
          ++l;
          q = 1;
        }
        if (lines[l].size() < q) break;
        if (at(lines[l], q) == '}' && depth == 0) break;
      }
      table[k].closeline = static_cast<int>(l);
      table[k].closecol = static_cast<int>(q);
    }
  }
}

void stripcomments(int kind, int a, int b, int c) {
  StringList* list = chosenlist(kind, a, b, c);
  if (list == nullptr) return;
  StringList work;
  work.reserve(list->size());
  bool incomment = false;  // a comment may run over several lines
  for (const std::string& line : *list) {
    std::string out;
    for (std::size_t p = 0; p < line.size(); ++p) {
      char ch = line[p];
      if (!incomment) {
        if (ch == '(' && p + 1 < line.size() && line[p + 1] == '*')
          incomment = true;  // the "*" is then read inside the comment
        else
          out += ch;
      } else if (ch == ')' && p > 0 && line[p - 1] == '*') {
        incomment = false;
      }
    }
    // No script line may be empty.
    work.push_back(out.empty() ? std::string(6, ' ') : std::move(out));
  }
  *list = std::move(work);
}

}  // namespace qv
