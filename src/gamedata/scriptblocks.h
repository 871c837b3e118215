// Brace jump tables for the loop blocks and the main script, and comment
// stripping of a script list.
#pragma once

#include <string_view>

namespace qv {

// which 1 fills loop1jumps, 2 loop2jumps, from the loop block's text.
int bracepositions(int which, std::string_view text);
// Fills mainjumps from the lines of cutscenes[n].
void scanblocks(int n);
// kind 1 room a, 2 cutscene a, 3 item a, 4 room character a, 5 object b of
// room a, 6 walk-map cell (b, c) of room a.
void stripcomments(int kind, int a, int b, int c);

}  // namespace qv
