// Reading a file whole, and replacing a file whole so that a failed write never
// leaves a half-written file behind.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The bytes of the file at path; throws InOutError naming it when it cannot be read.
std::string readwholefile(const std::string& path);

// How far a replaced file must survive: a crash of the machine (flushed to disk
// before and after the rename), or only this run (a file in the work folder,
// which is removed at exit: readers still see the old or the new file whole).
enum class Durability { disk, run };

// Writes data to a new unique file in path's folder, flushes it to disk and
// renames it over path. An existing file keeps its permissions; a new one gets
// the usual 0666 less the umask. Throws InOutError naming path on any failure,
// and then path is as it was before.
void writewholefile(const std::string& path, std::string_view data, Durability durability = Durability::disk);

// Removes the temporary files that writes into folder left when the program
// was killed before their rename; returns how many. Only for a folder that no
// other running copy writes in.
int removestaletemporaries(const std::string& folder);

}  // namespace qv
