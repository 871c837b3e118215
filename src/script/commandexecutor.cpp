// Keyword dispatch, the skip mode of cutscenes and the per-statement error
// boundary.
#include "script/commandexecutor.h"

#include <exception>
#include <string>

#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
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

}  // namespace

void setcommandtrace(std::function<void(std::string_view)> trace) {
  commandtrace() = std::move(trace);
}

void docommand(std::string_view statement) {
  if (nesting >= maxnesting) {
    logengine("Statement " + std::string(statement) + " not run: statements nested too deeply");
    return;
  }
  NestingGuard guard;
  const Command c(statement);
  for (const Keyword& k : keywordtable()) {
    if (!k.matches(c.lower) || !runsnow(k, c)) continue;
    if (commandtrace()) commandtrace()(k.word);
    try {
      k.run(c);
    } catch (const std::exception& e) {
      notescriptwork(failedstatementwork);
      logengine("Statement " + std::string(statement) + " failed: " + e.what());
      return;
    }
  }
}

}  // namespace qv
