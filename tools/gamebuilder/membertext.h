// Member texts as the builder's sources hold them: the game's lines, plus a few
// directives that keep the long fixed-size blocks short to write. A line that
// begins with "@@" is a directive:
//   @@# text          a comment, dropped
//   @@empty N         N empty lines
//   @@repeat N ... @@end   the lines between, N times (may nest)
//   @@walkmap NAME    the walk-map line of the drawing walkmaps/NAME
#pragma once

#include <string>
#include <vector>

namespace qv {

// The expanded lines of sourcefile (its line ends removed), converted from
// UTF-8 to the code page unless that is 0. Throws std::runtime_error naming
// the file and the line.
std::vector<std::string> expandmember(const std::string& sourcefile,
                                      const std::string& walkmapfolder, int codepage);

// Writes lines to file as they are, each ended by CR LF (or LF).
void writetextfile(const std::string& file, const std::vector<std::string>& lines, bool crlf);

}  // namespace qv
