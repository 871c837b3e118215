// The statement fetcher: reads the script sources statement by statement, one
// cursor per source, and skips what false conditions govern, so its callers only
// ever see statements to execute.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// What a source gives when it has no further complete statement.
inline constexpr std::string_view endstatement = "\"end\"";

// The next statement of a source named as in gamedata/scriptsourceslots.h;
// the cutscene source reads the script cutscenes[index]. Unknown sources,
// function slots outside 1..100 and script indices outside the table give
// endstatement.
std::string nextcommand(std::string_view source, int index = 4999);

}  // namespace qv
