// Running the player binary from a test: the program beside the tests, and a
// home and a runtime folder of the run's own under a work folder, so that a
// run meets no saves, settings or lock of another.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qv::test {

inline std::string playerpath() { return TEST_BINARY_DIR "/../player"; }

// work/home and work/run (the runtime folder, private as the player wants it),
// made when the object is.
class PlayerFolders {
 public:
  explicit PlayerFolders(const std::filesystem::path& work)
      : home_(work / "home"), run_(work / "run") {
    std::filesystem::create_directories(home_);
    std::filesystem::create_directories(run_);
    std::filesystem::permissions(run_, std::filesystem::perms::owner_all);
  }

  // Points HOME and XDG_RUNTIME_DIR of this process (and so of the runs it
  // starts) there and unsets XDG_CONFIG_HOME.
  void use() const {
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", run_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }

  // The player headless on the game in data with these folders, as arguments
  // for runprogram: it changes no variable of this process, so that several
  // such runs can go at once.
  std::vector<std::string> player(const std::filesystem::path& data,
                                  const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"env", "-u", "XDG_CONFIG_HOME", "HOME=" + home_.string(),
                                     "XDG_RUNTIME_DIR=" + run_.string(), playerpath(),
                                     "--data", data.string(), "--headless"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }

  const std::filesystem::path& home() const { return home_; }
  const std::filesystem::path& run() const { return run_; }

 private:
  std::filesystem::path home_, run_;
};

// The folders under work, used by this process from now on.
inline void playerfolders(const std::filesystem::path& work) { PlayerFolders(work).use(); }

// The player headless on the game in data with folders of its own under work.
inline std::vector<std::string> ownfoldersplayer(const std::filesystem::path& work,
                                                 const std::filesystem::path& data,
                                                 const std::vector<std::string>& args) {
  return PlayerFolders(work).player(data, args);
}

}  // namespace qv::test
