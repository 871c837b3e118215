// Texts on their way into and out of the message list, which holds them in the
// game's code page: names from the file system (UTF-8) as they enter it, and
// its lines as the log and the terminal write them.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace qv {

// A name from the file system in the game's code page, a character the code
// page lacks as "?".
std::string fromdisk(std::string_view utf8);

// An error's text in the game's code page. Errors about files and folders
// (InOutError, the file system's own) name paths as they are on disk and are
// converted; the others are in the code page already.
std::string errortext(const std::exception& e);

// A line of the list in UTF-8, with the program's mark (enginemark) as "¦"
// whatever the byte 0xA6 is in the game's code page.
std::string lineinutf8(std::string_view line);

}  // namespace qv
