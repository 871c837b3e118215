// Zip archives made with Info-ZIP's zip, so every archive the builder writes is
// one that other tools read.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qv {

// archive := the files, each stored under its own file name (no folders). With
// a password they are encrypted (traditional PKWARE), the password typed at
// zip's prompt. No files give an empty archive.
void makearchive(const std::string& archive, std::vector<std::string> files,
                 const std::optional<std::string>& password);

}  // namespace qv
