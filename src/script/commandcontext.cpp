// Argument fields, wait counters, script times and the skip mode.
#include "script/commandcontext.h"

#include <cstdint>
#include <utility>

#include "gamedata/errors.h"
#include "gamedata/expressions.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "script/commandexecutor.h"

namespace qv {

// text only views the caller's statement, so that string must outlive the Command. arg keeps its
// letters while lower serves keyword matching.
Command::Command(std::string_view statement)
    : text(statement), lower(lowercase(statement)), arg(bracketarg(statement)) {}

// The fields are joined with ';' only to form arg and the statement text for traces and messages.
// field() still reads the vector, and text views built, which is why copying is deleted.
Command::Command(std::string_view keyword, std::vector<std::string> values)
    : given(true), fields(std::move(values)) {
  for (std::size_t i = 0; i < fields.size(); ++i) arg += (i == 0 ? "" : ";") + fields[i];
  built = std::string(keyword) + "(" + arg + ")";
  text = built;
  lower = lowercase(built);
}

// A parsed statement is split by getfield. A built one is indexed from 1, and any n outside
// 1..size gives an empty string.
std::string Command::field(int n) const {
  if (!given) return getfield(arg, n);
  return n >= 1 && static_cast<std::size_t>(n) <= fields.size() ? fields[static_cast<std::size_t>(n) - 1]
                                                                 : std::string();
}

std::string Command::name(int n) const {
  return given ? lowercase(field(n)) : lowercase(expandvars(field(n), false));
}

std::string Command::wholename() const { return given ? lowercase(arg) : lowercase(expandvars(arg, false)); }

// The order of the checks sets precedence: a function wins over both loops, loop 1 over loop 2,
// the main script over the plain waitcount.
int* waitcounter() {
  if (mv.infunction) {
    if (!mv.functionslots.valid(mv.currentfunction)) return nullptr;
    return &mv.functionslots[mv.currentfunction].warten;
  }
  if (mv.inloop1) return &mv.waitloop1;
  if (mv.inloop2) return &mv.waitloop2;
  if (mv.inmainscript) return &mv.waitmainscript;
  return &mv.waitcount;
}

void waitticks(int ticks) {
  if (int* counter = waitcounter()) *counter = ticks < 0 ? 0 : ticks;
}

namespace {

bool isdecimal(char c) { return c >= '0' && c <= '9'; }

// Signed milliseconds of a time text: the integer before the last "." or ","
// and up to three digits after it. The integer part keeps the platform's integer
// conversion, so "abc" or "1.2.3" is a conversion error; ".5" is half a second.
long long timemillis(std::string_view raw) {
  std::string text = trimblanks(raw);
  if (text.starts_with('~')) text[0] = '-';  // how expandvars writes a negative variable
  const auto sep = text.find_last_of(".,");
  // Without a separator the whole text is seconds, so "3" gives 3000.
  if (sep == std::string::npos) return static_cast<long long>(strtoint(text)) * 1000;

  std::string whole = trimblanks(std::string_view(text).substr(0, sep));
  // The sign is kept apart because strtoint("-0") would lose it: "-0.5" becomes -500, not 500.
  const bool negative = whole.starts_with('-');
  if (negative) whole.erase(0, 1);
  long long seconds = whole.empty() ? 0 : strtoint(whole);
  if (seconds < 0) seconds = -seconds;

  long long fraction = 0;
  long long scale = 100;
  // At most three digits count. "1,25" gives 1000 + 200 + 50 = 1250, and "1.2345" gives 1234.
  for (char c : std::string_view(text).substr(sep + 1, 3)) {
    if (!isdecimal(c)) throw ConvertError("'" + text + "' is not a valid time");
    fraction += (c - '0') * scale;
    scale /= 10;
  }
  const long long millis = seconds * 1000 + fraction;
  return negative ? -millis : millis;
}

// n / d rounded to the nearest integer, halves to the even neighbour (n, d > 0).
long long divroundeven(long long n, long long d) {
  long long q = n / d;
  const long long r = n % d;
  // Example: 30/20 gives q 1 and r 10. That is an exact half with q odd, so the result is 2. 50/20
  // gives q 2 and r 10, and the result stays 2.
  if (r * 2 > d || (r * 2 == d && (q % 2) != 0)) ++q;
  return q;
}

int tickcount(long long ticks) {
  // A count above INT32_MAX throws instead of wrapping into a negative int.
  if (ticks > INT32_MAX) throw ConvertError("time out of range");
  return static_cast<int>(ticks);
}

}  // namespace

int secondstoticks(std::string_view text) {
  const long long millis = timemillis(expandvars(text, true));
  // The early return keeps divroundeven to positive input. "1.5" gives 1500 ms, which is 75 ticks.
  if (millis <= 0) return 0;
  return tickcount(divroundeven(millis, 20));
}

int millistoticks(long long ms) {
  if (ms <= 0) return 0;
  return tickcount(divroundeven(ms, 20));
}

std::string evaluatefrom(double start, std::string_view expr) {
  // exprresult is shared state that every call overwrites before calcexpr runs.
  mv.exprresult = start;
  return calcexpr(expr);
}

bool skippingcutscene() { return mv.cutmode.incutscene && mv.cutmode.jumpover; }

void endskip() {
  Rcutmode& cut = mv.cutmode;
  cut.jumpover = false;
  // Both statements are taken out, and jumpover is cleared, before either runs. docommand then
  // runs them instead of deferring them again, and anything they store in cutmode is not lost.
  const std::string music = std::exchange(cut.lastmusic, {});
  const std::string room = std::exchange(cut.lastroom, {});
  if (!music.empty()) docommand(music);
  if (!room.empty()) docommand(room);
}

std::string selfname(std::string_view name) {
  if (name != "self") return std::string(name);
  // contextchar -1 means no cell script is running. A slot that is no longer valid yields the none
  // name, which commandchar turns into -1.
  if (mv.contextchar != -1) {
    if (!mv.roomchars.valid(mv.contextchar)) return "\"none\"";
    return mv.roomchars[mv.contextchar].instance;
  }
  return mv.focuschar;
}

}  // namespace qv
