// Function runs: statements of "obf" + slot with infunction set, until the
// script ends, waits, or is ended or replaced by one of its statements.
#include "script/functionruns.h"

#include <algorithm>
#include <string>

#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "script/commandexecutor.h"
#include "script/statementfetcher.h"
#include "script/tickwork.h"

namespace qv {

namespace {

// Each slot's owner: the function whose script it was last given, and a count
// of the times it changed hands.
Arr<std::string, 1, maxfunctions> owners;
Arr<unsigned, 1, maxfunctions> handovers;
int nesting = 0;
// Set when a run was refused for its depth; the nest unwinds.
bool unwinding = false;

struct Nest {
  Nest() { ++nesting; }
  ~Nest() {
    if (--nesting == 0) unwinding = false;
  }
  Nest(const Nest&) = delete;
  Nest& operator=(const Nest&) = delete;
};

// Keeps the caller's statement and context across a run.
class KeptContext {
 public:
  KeptContext()
      : statement_(mv.currentstatement),
        function_(mv.currentfunction),
        infunction_(mv.infunction) {}
  ~KeptContext() {
    mv.currentstatement = std::move(statement_);
    mv.currentfunction = function_;
    mv.infunction = infunction_;
  }
  KeptContext(const KeptContext&) = delete;
  KeptContext& operator=(const KeptContext&) = delete;

 private:
  std::string statement_;
  int function_;
  bool infunction_;
};

std::string fetch(const std::string& source) {
  mv.statementfetched = false;
  return nextcommand(source);
}

}  // namespace

bool firstreportofmissing(const std::string& name) {
  StringList& reported = mv.missingfunctions;
  if (std::find(reported.begin(), reported.end(), name) != reported.end()) return false;
  reported.push_back(name);
  return true;
}

void notefunctionstart(int slot, const std::string& name) {
  if (owners[slot] == name) return;
  owners[slot] = name;
  ++handovers[slot];
}

void notefunctionstop(int slot) {
  owners[slot].clear();
  ++handovers[slot];
}

void runfunction(int k, const std::function<bool()>& stop) {
  Rfunction& f = mv.functionslots[k];
  if (f.scriptname.empty() || f.scriptpart.empty()) return;
  if (nesting >= maxfunctionnesting) {
    logengine("Function " + f.scriptname + " not run: functions nested more than " +
              inttostr(maxfunctionnesting) + " deep");
    unwinding = true;
    return;
  }
  Nest nest;
  KeptContext kept;
  const unsigned owner = handovers[k];
  const std::string source = functionsource(k);

  mv.currentstatement = fetch(source);
  while (mv.currentstatement != endstatement && f.warten == 0) {
    f.switch_ = true;
    mv.infunction = true;
    mv.currentfunction = k;
    docommand(mv.currentstatement);
    mv.infunction = false;
    if (handovers[k] != owner || unwinding) return;
    if (mv.currentstatement == endstatement || f.warten != 0 || (stop && stop())) break;
    mv.currentstatement = fetch(source);
  }
  if (mv.currentstatement != endstatement) return;
  if (f.loopcount > 0) --f.loopcount;
  if (f.loopcount == 0) f.scriptname.clear();
}

void runstartedfunction(int k) {
  if (!tickwork().spend()) return;
  runfunction(k, [] { return !tickwork().spend(); });
}

}  // namespace qv
