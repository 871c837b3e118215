// The tick's account of script work: statements, costly statements as
// costlyweight of them, file work past the tick's free file work by its bytes,
// and every statementwork units of text work as one.
#include "script/tickwork.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "gamedata/codepage.h"
#include "gamedata/limits.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gamedata/scriptwork.h"
#include "script/costlystatements.h"

namespace qv {

void TickWork::start() {
  statements_ = 0;
  over_ = false;
  latefiles_ = false;
  files_ = 0;
  lastfilecause_.clear();
  takecostlystatements();
  startfilework();
  takescriptwork();
  work_ = 0;
}

bool TickWork::spend() {
  work_ += takescriptwork();
  const std::size_t worth = work_ / statementwork;
  work_ %= statementwork;
  const FileWork filework = takefilework();
  // Far more than a tick's work, and still in the weight's range.
  const std::uintmax_t files = std::min<std::uintmax_t>(filework.statements, 1u << 30);
  fileweight_ = static_cast<int>(files);
  filecause_.clear();
  if (files > 0) {
    const std::string_view named = filework.statement;
    filecause_ = std::string(named.substr(0, charfloor(named, 60))) + (named.size() > 60 ? "..." : "") +
                 ", whose files moved " + std::to_string(filework.bytes) + " bytes";
    if (filework.synced) filecause_ += " and were flushed to the disk";
    lastfilecause_ = filecause_;
  }
  weight_ = 1 + costlyweight * takecostlystatements() + fileweight_ +
            static_cast<int>(std::min<std::size_t>(worth, maxstatementspertick));
  if (over_) {
    latefiles_ = latefiles_ || files > 0;
    return false;
  }
  statements_ += weight_;
  files_ += fileweight_;
  if (statements_ > limits().scriptwork) {
    over_ = true;
    // Said by what did most of the work.
    if (2 * files_ > statements_) {
      notefileheld();
      logengine("Scripts' file work went past the work of one tick with " + lastfilecause_ +
                "; the source running goes on in the next tick.");
    } else {
      logengine("Scripts ran the work of " + inttostr(limits().scriptwork) +
                " statements in one tick without waiting; the source running goes on in the next tick.");
    }
    return false;
  }
  return true;
}

TickWork& tickwork() {
  static TickWork work;
  return work;
}

}  // namespace qv
