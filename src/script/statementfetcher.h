// The statement fetcher: reads the script sources statement by statement, one
// cursor per source, and skips what false conditions govern, so its callers only
// ever see statements to execute.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// What a source gives when it has no further complete statement.
inline constexpr std::string_view endstatement = "\"end\"";

// The next statement of a source: "obj" event queue, "obo" enter/exit queue,
// "ob2" loop1, "ob3" loop2, "obf" + n function slot n, "cut" the cutscene
// script cutscenes[index], "mai" the main script. Unknown sources, function
// slots outside 1..100 and script indices outside the table give endstatement.
std::string nextcommand(std::string_view source, int index = 4999);

}  // namespace qv
