// The error kinds the game code raises and catches: callers during play catch
// them per statement and log them; the loader turns them into one message.
#pragma once

#include <stdexcept>
#include <string>

namespace qv {

// A number or time that is not one ("abc" where an integer was expected).
struct ConvertError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An index outside a table's bounds (from game data, a save or a script).
struct RangeError : std::out_of_range {
  using std::out_of_range::out_of_range;
};

// A string list or integer list used wrongly (bad index, sorted-list insert).
struct ListError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A file or folder that could not be read or written.
struct InOutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace qv
