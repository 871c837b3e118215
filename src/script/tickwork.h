// The script work of one logic tick, whoever runs it: the schedule of the
// script sources and a function run at once by the statement that starts it
// spend from the same account, so that no way of starting scripts gets round it.
#pragma once

#include <cstddef>
#include <string>

namespace qv {

// A source that runs this many statements in one tick without ending or
// waiting (a loop that never waits, a block that queues itself again) stops
// for this tick with a message and goes on in the next; no one statement
// counts for more.
inline constexpr int maxstatementspertick = 10000;

// Script work in statements is counted, never timed, so that a run does the
// same however busy the machine is.
class TickWork {
 public:
  // A fresh account: the tick's work from limits.cfg, nothing spent.
  void start();
  // Counts the statement about to run, with the costly statements, the file
  // work past the tick's free file work (script/costlystatements.h) and the
  // script work noted since the last call; false once the tick's work is done
  // (said once an account, by what did most of it).
  bool spend();
  // What the last spend() counted.
  int weight() const { return weight_; }
  bool over() const { return over_; }
  // Whether file work was charged after the tick's work was done: a
  // statement let run past it (script/costlystatements.h) saved or loaded.
  bool latefiles() const { return latefiles_; }
  // The file work the last spend() counted, and when it counted any, the
  // statement that did it and its bytes, as the messages of a source held
  // back by it say (else empty).
  int fileweight() const { return fileweight_; }
  const std::string& filecause() const { return filecause_; }

 private:
  long long statements_ = 0;
  int weight_ = 1;
  std::size_t work_ = 0;
  bool over_ = false;
  bool latefiles_ = false;
  int fileweight_ = 0;
  std::string filecause_;
  // The tick's file work, and the last statement that did some.
  long long files_ = 0;
  std::string lastfilecause_;
};

TickWork& tickwork();

}  // namespace qv
