// Keyword dispatch, the skip mode of cutscenes and the per-statement error
// boundary.
#include "script/commandexecutor.h"

#include <exception>
#include <string>

#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/scriptwork.h"
#include "script/commandcontext.h"
#include "script/keywordtable.h"

namespace qv {

namespace {

// Composed statements and functions run other statements; a script that makes
// them call each other must end instead of exhausting the stack.
constexpr int maxnesting = 64;
int nesting = 0;

std::function<void(std::string_view)>& commandtrace() {
  static std::function<void(std::string_view)> trace;
  return trace;
}

struct NestingGuard {
  NestingGuard() { ++nesting; }
  ~NestingGuard() { --nesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

// False when skip mode holds the block back (and keeps what it defers).
bool runsnow(const Keyword& k, const Command& c) {
  if (k.inskip == InSkip::runs || !skippingcutscene()) return true;
  if (k.inskip == InSkip::deferroom) mv.cutmode.lastroom = c.lower;
  if (k.inskip == InSkip::defermusic) mv.cutmode.lastmusic = c.lower;
  return false;
}

bool toodeep(std::string_view statement) {
  if (nesting < maxnesting) return false;
  logengine("Statement " + std::string(statement) + " not run: statements nested too deeply");
  return true;
}

// False when the block failed: the statement ends.
bool runblock(void (*block)(const Command&), std::string_view keyword, const Command& c) {
  if (commandtrace()) commandtrace()(keyword);
  try {
    block(c);
  } catch (const std::exception& e) {
    notescriptwork(failedstatementwork);
    logengine("Statement " + std::string(c.text) + " failed: " + errortext(e));
    return false;
  }
  return true;
}

}  // namespace

void setcommandtrace(std::function<void(std::string_view)> trace) {
  commandtrace() = std::move(trace);
}

void docommand(std::string_view statement) {
  if (toodeep(statement)) return;
  NestingGuard guard;
  const Command c(statement);
  for (const Keyword* k : keywordsfor(c.lower)) {
    if (!k->matches(c.lower) || !runsnow(*k, c)) continue;
    if (!runblock(k->run, k->word, c)) return;
  }
}

void runcommand(void (*block)(const Command&), std::string_view keyword, std::vector<std::string> fields) {
  const Command c(keyword, std::move(fields));
  if (toodeep(c.text)) return;
  NestingGuard guard;
  runblock(block, keyword, c);
}

}  // namespace qv
