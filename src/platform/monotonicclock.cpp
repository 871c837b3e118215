// The system's steady clock.
#include "platform/monotonicclock.h"

#include <chrono>

namespace qv {

double SteadyClock::seconds() const {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace qv
