// Key = value text files: config.cfg, strings.sav and nums.sav.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The value of key in folder/file, or "-1"; the last line of key wins. Lines may
// end in CRLF or LF. A missing folder or an unreadable file throws InOutError; a
// file name that would leave the folder too. The file's name is matched without
// regard to ASCII case.
// Makes folder the current folder.
std::string readkey(std::string_view file, std::string_view folder, std::string_view key);
// Replaces every line of key (or appends one) and replaces the file atomically:
// a failed write leaves the old file and throws InOutError. The file keeps the
// line end of its first line (CRLF or LF); a new file is written with CRLF, as
// the game's own platform wrote it. Makes folder the current folder.
bool writekey(std::string_view file, std::string_view folder, std::string_view key,
              std::string_view value);

}  // namespace qv
