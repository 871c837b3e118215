// Running the game builder and the archive tools from tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProgramResult {
  int status = -1;     // exit status, or -1 when it did not exit normally
  std::string output;  // standard output and standard error together
};

// Runs argv (argv[0] found on PATH) with standard input closed.
ProgramResult runprogram(const std::vector<std::string>& argv);

std::string gamebuilderpath();
std::string passlinekeypath();  // the copy beside the built programs
std::string fixturepath(const std::string& name);

// A fresh folder for one test, removed with it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string readfile(const std::filesystem::path& file);
void writefile(const std::filesystem::path& file, const std::string& text);
