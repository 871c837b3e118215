// A scratch folder for a test, and the small file helpers tests share. The
// folder is made fresh under the temporary folder (under ctest, TMPDIR is the
// test's own folder of the scratch root) and removed with everything in it
// when the object goes. Standard C++ and POSIX only, so that the benchmarks
// and the fuzz targets can use it as well.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

namespace qv::test {

inline void writefile(const std::filesystem::path& file, const std::string& bytes) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readfile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a folder (links included, not followed).
inline std::set<std::string> names(const std::filesystem::path& folder) {
  std::set<std::string> r;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    r.insert(e.path().filename().string());
  return r;
}

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    path_ = pattern;
  }
  // A test may have taken its own rights to the folder away.
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const {
    return std::filesystem::path(path_) / name;
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  void write(const std::string& name, const std::string& bytes) const {
    writefile(file(name), bytes);
  }
  std::string read(const std::string& name) const { return readfile(file(name)); }
  std::set<std::string> names() const { return test::names(path_); }

 private:
  std::string path_;
};

}  // namespace qv::test
