// Folders and paths. There is no chdir: the "current folder" is a variable and
// every path is built absolute from it. Names from game data, saves and scripts
// are single file names inside their folder.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Starts as the process's working folder.
std::string& currentfolder();
// Makes folder (relative ones from the current folder) the current folder;
// throws InOutError naming it when it is not an existing folder.
void setcurrentfolder(std::string_view folder);

// The path without its last component ("/" or "\\" separated).
std::string parentpath(std::string_view path);
// folder + "/" + name for a trusted name (the program's own file names); a "\\"
// in name is taken as a separator.
std::string joinpath(std::string_view folder, std::string_view name);
// True when name (in the game's code page) stays inside its folder: not empty,
// not absolute, no drive prefix, no "." or ".." component, no separator ("/",
// or "\\" as a character of its own: not the trail byte of a double-byte one).
bool issafename(std::string_view name);
// folder + "/" + name for a name from outside; throws InOutError naming it when
// it would leave the folder. The name is in the game's code page and comes
// back in UTF-8, as names on disk are. An existing file whose name differs only
// in ASCII case is found (the original file system ignored case).
std::string safepath(std::string_view folder, std::string_view name);

// The game's data folder: mv.datapath when it is set, else exepath + "/data".
std::string datafolder();

}  // namespace qv
