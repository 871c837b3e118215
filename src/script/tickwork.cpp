// The tick's account of script work: statements, costly statements as
// costlyweight of them, file work by its bytes, and every statementwork units
// of text work as one.
#include "script/tickwork.h"

#include <algorithm>

#include "gamedata/limits.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gamedata/scriptwork.h"
#include "script/costlystatements.h"

namespace qv {

void TickWork::start() {
  statements_ = 0;
  over_ = false;
  takecostlystatements();
  takefilework();
  takescriptwork();
  work_ = 0;
}

bool TickWork::spend() {
  work_ += takescriptwork();
  const std::size_t worth = work_ / statementwork;
  work_ %= statementwork;
  // Far more than a tick's work, and still in the weight's range.
  const std::uintmax_t files = std::min<std::uintmax_t>(takefilework(), 1u << 30);
  weight_ = 1 + costlyweight * takecostlystatements() + static_cast<int>(files) +
            static_cast<int>(std::min<std::size_t>(worth, maxstatementspertick));
  if (over_) return false;
  statements_ += weight_;
  if (statements_ > limits().scriptwork) {
    over_ = true;
    logengine("Scripts ran the work of " + inttostr(limits().scriptwork) +
              " statements in one tick without waiting; the source running goes on in the next tick.");
    return false;
  }
  return true;
}

TickWork& tickwork() {
  static TickWork work;
  return work;
}

}  // namespace qv
