// Script lists are read as one character stream (lines joined with nothing
// between them); a statement runs to the next ")", braces left out. Each source
// keeps its cursor in the game state, so a source can stop after any statement
// and resume there on a later tick.
#include "script/statementfetcher.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "gamedata/codepage.h"
#include "gamedata/errors.h"
#include "gamedata/limits.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/numbers.h"
#include "gamedata/scriptwork.h"
#include "gamedata/textfields.h"
#include "script/conditions.h"

namespace qv {

namespace {

enum class Kind {
  queue,  // entries are deleted as their last character is read
  block,  // loop and function blocks: start again after their end
  cut,    // the running cutscene: its end ends the cutscene
  main,   // the main script: the cursor stays at the end
};

struct Source {
  Kind kind{};
  StringList* list = nullptr;
  int* line = nullptr;
  int* col = nullptr;
  int slot = 0;  // cursor slot of the queue, loop and function sources
};

// One step at a time through a source's characters, consuming queue entries.
class Reader {
 public:
  explicit Reader(Source& s) : s_(s) {}

  bool atend() const {
    if (s_.kind == Kind::queue) return s_.list->empty();
    return *s_.line >= static_cast<int>(s_.list->size());
  }
  // The character at the cursor; -1 where there is none (an empty line).
  int peek() const {
    if (atend()) return -1;
    const std::string& text = current();
    const int c = *s_.col;
    if (c < 1 || c > static_cast<int>(text.size())) return -1;
    return static_cast<unsigned char>(text[static_cast<std::size_t>(c - 1)]);
  }
  // True when the step leaves the line: a character never runs on over its end.
  bool advance() {
    if (atend()) return false;
    if (*s_.col < static_cast<int>(current().size())) {
      ++*s_.col;
      return false;
    }
    if (s_.kind == Kind::queue)
      s_.list->erase(s_.list->begin());
    else
      ++*s_.line;
    *s_.col = 1;
    return true;
  }
  // The characters from the cursor up to, not including, the last of its
  // line: stepping over any of them keeps the cursor on the line.
  std::string_view beforelineend() const {
    if (atend()) return {};
    const std::string& text = current();
    const int c = *s_.col;
    if (c < 1 || c >= static_cast<int>(text.size())) return {};
    return std::string_view(text).substr(static_cast<std::size_t>(c - 1), text.size() - static_cast<std::size_t>(c));
  }
  // Steps over n characters of beforelineend().
  void skip(std::size_t n) { *s_.col += static_cast<int>(n); }

 private:
  const std::string& current() const {
    if (s_.kind == Kind::queue) return s_.list->front();
    return (*s_.list)[static_cast<std::size_t>(*s_.line)];
  }
  Source& s_;
};

std::optional<Source> findsource(std::string_view name, int index) {
  auto slotsource = [](Kind kind, StringList& list, int slot) {
    Source s{kind, &list, &mv.cursorlines[slot], &mv.cursorcols[slot], slot};
    if (*s.line < 0) *s.line = 0;
    return s;
  };
  if (name == eventqueuesource.name)
    return slotsource(Kind::queue, mv.eventqueue, eventqueuesource.cursor);
  if (name == enterexitsource.name)
    return slotsource(Kind::queue, mv.enterexitqueue, enterexitsource.cursor);
  if (name == loop1source.name) return slotsource(Kind::block, mv.loop1list, loop1source.cursor);
  if (name == loop2source.name) return slotsource(Kind::block, mv.loop2list, loop2source.cursor);
  if (name.starts_with(functionsourceprefix)) {
    const std::string_view digits = name.substr(functionsourceprefix.size());
    int n = 0;
    const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || err != std::errc() || end != digits.data() + digits.size() ||
        !mv.functionslots.valid(n))
      return std::nullopt;
    return slotsource(Kind::block, mv.functionslots[n].scriptpart, functioncursor(n));
  }
  if (name == cutscenesource) {
    if (!mv.cutscenes.valid(index)) {
      mv.cutmode.incutscene = false;  // as a cutscene with an empty script
      return std::nullopt;
    }
    Source s{Kind::cut, &mv.cutscenes[index].skript, &mv.cutmode.position.x,
             &mv.cutmode.position.y, 0};
    if (*s.line < 0) *s.line = 0;
    return s;
  }
  if (name == mainsource) {
    if (!mv.cutscenes.valid(mv.mainscript)) return std::nullopt;
    Source s{Kind::main, &mv.cutscenes[mv.mainscript].skript, &mv.maincursor.line,
             &mv.maincursor.col, 0};
    if (*s.line < 0) *s.line = 0;
    return s;
  }
  return std::nullopt;
}

// What a source does when it has no further complete statement.
void endsource(Source& s) {
  switch (s.kind) {
    case Kind::queue:
      *s.col = 1;
      break;
    case Kind::block:
      *s.line = 0;
      *s.col = 1;
      break;
    case Kind::cut:
      mv.cutmode.incutscene = false;
      break;
    case Kind::main:
      break;
  }
}

// "c1(n)" names the character whose cell script follows, "c2()" ends it. They
// take effect wherever they are read, skipped code included, so the context
// cannot outlive its cell script.
void contextprefix(std::string_view statement) {
  const std::string head = lowercase(statement.substr(0, 2));
  if (head == "c2") {
    mv.contextchar = -1;
  } else if (head == "c1") {
    try {
      mv.contextchar = strtoint(getfield(bracketarg(statement), 1));
    } catch (const ConvertError& e) {
      logengine("Statement " + std::string(statement) + " failed: " + errortext(e));
    }
  }
}

enum class Fetch { statement, ranout, shortlist };

// A statement longer than the limit is read to its end and cut to its first
// characters, as a game's author may have written it by mistake: what is kept
// runs, and the log says so.
void cut(std::string_view head) {
  logengine("Statement " + std::string(head.substr(0, charfloor(head, 40))) + "... cut to the " +
            std::to_string(limits().statementchars) + " characters a statement may have");
}

Fetch fetchstatement(Source& s, std::string& out) {
  // A queue or block of a single character or less is left as it is.
  if (s.slot > 0 && s.list->size() == 1 && s.list->front().size() < 2) {
    *s.line = 0;
    return Fetch::shortlist;
  }
  const std::size_t limit = limits().statementchars;
  Reader r(s);
  out.clear();
  std::size_t length = 0;  // characters of the statement, leading blanks left out
  std::size_t read = 0;
  bool closed = false;
  TrailBytes trails;  // a trail byte is kept whatever it equals, and counts with its lead
  const auto take = [&](int c) {
    ++read;
    const bool trail = c >= 0 && trails.trail(static_cast<unsigned char>(c));
    if (c < 0 || (!trail && (c == '{' || c == '}')) || (c == ' ' && length == 0)) return;
    if (!trail) ++length;
    closed = !trail && c == ')';
    // Past the limit the text is only read to its end, not kept.
    if (length <= limit) out.push_back(static_cast<char>(c));
  };
  while (!r.atend() && !closed) {
    // Most of a line is read straight from its text; its last character (or
    // an empty line) steps the cursor on to what follows.
    const std::string_view line = r.beforelineend();
    std::size_t k = 0;
    while (k < line.size() && !closed) take(static_cast<unsigned char>(line[k++]));
    r.skip(k);
    if (closed) break;
    const int c = r.peek();
    const bool leftline = r.advance();
    take(c);
    if (leftline) trails.newline();
  }
  notescriptwork(read);
  if (!closed) return Fetch::ranout;
  if (length > limit) cut(out);
  contextprefix(out);
  return Fetch::statement;
}

bool governs(std::string_view statement) {
  const std::string head = lowercase(statement.substr(0, 5));
  return head.starts_with("if") || head == "timer";
}

// Skips what a false condition governs: a brace block, or one statement; a
// condition or timer met there is skipped together with what it governs in
// turn. A condition met there is still tested, for what testing does (a key
// press or wheel notch consumed, a boolean created, a warning logged), and
// counts as false whatever it gave. The cursor is left on the closing brace of
// a skipped block.
Fetch skipunit(Source& s) {
  std::string skipped;
  for (;;) {
    Reader r(s);
    while (!r.atend() && (r.peek() == ' ' || r.peek() < 0)) r.advance();
    if (r.atend()) return Fetch::ranout;
    if (r.peek() == '{') {
      r.advance();
      int depth = 0;
      std::size_t read = 0;
      TrailBytes trails;
      for (; !r.atend();) {
        ++read;
        const int c = r.peek();
        if (c >= 0 && trails.trail(static_cast<unsigned char>(c))) {
        } else if (c == '{') {
          ++depth;
        } else if (c == '}') {
          if (depth == 0) break;
          --depth;
        }
        if (r.advance()) trails.newline();
      }
      notescriptwork(read);
      return r.atend() ? Fetch::ranout : Fetch::statement;
    }
    const Fetch f = fetchstatement(s, skipped);
    if (f != Fetch::statement || !governs(skipped)) return f;
    evaluatecondition(skipped);
  }
}

}  // namespace

std::string nextcommand(std::string_view sourcename, int index) {
  std::optional<Source> found = findsource(sourcename, index);
  if (!found) return std::string(endstatement);
  Source& s = *found;

  bool skipped = false;
  std::string statement;
  for (;;) {
    Fetch f = fetchstatement(s, statement);
    if (f == Fetch::statement) {
      const Condition c = evaluatecondition(statement);
      if (c == Condition::none) {
        if (skipped) mv.statementfetched = true;
        return statement;
      }
      if (c == Condition::holds) continue;
      f = skipunit(s);
      skipped = true;
    }
    // A skip that runs out ends the source here: a loop block must not start
    // over inside one fetch, or a false condition at its end would never let
    // the block finish.
    if (f == Fetch::ranout) endsource(s);
    if (f != Fetch::statement) return std::string(endstatement);
  }
}

}  // namespace qv
