// The error that ends the start-up: shown once, then the program ends.
#pragma once

#include <stdexcept>

namespace qv {

struct StartupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace qv
