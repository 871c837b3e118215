// Key = value text files: config.cfg, strings.sav and nums.sav.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The value of key in folder/file, or "-1". A missing folder throws InOutError.
// Makes folder the current folder.
std::string readkey(std::string_view file, std::string_view folder, std::string_view key);
// Replaces every line of key (or appends one) and replaces the file atomically.
bool writekey(std::string_view file, std::string_view folder, std::string_view key,
              std::string_view value);

}  // namespace qv
