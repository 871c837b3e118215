// The part of a script's work that grows with the length of its texts rather
// than with the number of its statements: characters read while looking for
// statements and event blocks, variables looked at while expanding names, and
// expressions evaluated. The schedule of the script sources counts it against
// the tick's work, so one long text costs as much as the many statements it is
// worth.
#pragma once

#include <cstddef>

namespace qv {

// What one plain statement is worth: a unit is about one character read.
inline constexpr std::size_t statementwork = 512;
// A statement that fails (its exception and its message) is worth this many.
inline constexpr std::size_t failedstatementwork = 16 * statementwork;
// Evaluating an expression (expanding it, reading its numbers and writing the
// result) costs about half of a plain statement.
inline constexpr std::size_t evaluationwork = statementwork / 2;

void notescriptwork(std::size_t units);
// The units noted since the last call.
std::size_t takescriptwork();

}  // namespace qv
