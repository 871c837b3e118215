// Writing zip archives with Info-ZIP's zip.
#include "archives.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "runtool.h"

namespace qv {

void makearchive(const std::string& archive, std::vector<std::string> files,
                 const std::optional<std::string>& password) {
  std::filesystem::remove(archive);
  if (files.empty()) {
    // zip makes no empty archive; one is just the end-of-directory record.
    const char record[22] = {'P', 'K', 5, 6};
    std::ofstream out(archive, std::ios::binary);
    out.write(record, sizeof record);
    if (!out.flush()) throw std::runtime_error(archive + ": cannot be written");
    return;
  }
  std::sort(files.begin(), files.end());
  // -j stores bare file names, -D adds no folder entries, -X no owner fields,
  // -nw takes names literally (no wildcards). Paths are absolute, so none reads
  // as an option.
  std::vector<std::string> argv = {"zip", "-q", "-j", "-D", "-X", "-nw"};
  if (password) argv.push_back("-e");
  argv.push_back(archive);
  for (const auto& f : files) {
    if (f.empty() || f.front() != '/') throw std::logic_error("makearchive needs absolute paths");
    argv.push_back(f);
  }
  if (password)
    runwithpassword(argv, *password);
  else
    runtool(argv);
}

}  // namespace qv
