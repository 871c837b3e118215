// Helpers for tests that need a game's data folder: running the game builder on
// a fixture source under tests/fixtures/, and running archive tools, without a
// shell.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace qv::test {

struct ProgramResult {
  int status = -1;     // exit status, or -1 when it did not exit normally
  std::string output;  // standard output and standard error together
};

// Runs argv (argv[0] found on PATH) with standard input closed; online, when
// given, sees each whole line of output as it comes.
inline ProgramResult runprogram(const std::vector<std::string>& argv,
                                const std::function<void(const std::string&)>& online = {}) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  ProgramResult result;
  if (rc != 0) {
    close(fds[0]);
    result.output = "cannot start " + argv[0];
    return result;
  }
  char buf[4096];
  std::string pending;  // the line not yet whole
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.output.append(buf, static_cast<std::size_t>(n));
    if (!online) continue;
    pending.append(buf, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      online(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The game builder and the pass-line key beside it in the build folder.
inline std::string gamebuilderpath() { return TEST_BINARY_DIR "/../gamebuilder"; }
inline std::string passlinekeypath() { return TEST_BINARY_DIR "/../passline.cfg"; }
inline std::string fixturepath(const std::string& name) {
  return TEST_SOURCE_DIR "/fixtures/" + name;
}

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvgame-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string readfile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The minimal fixture's scripts with its main script's empty loop block given
// the statements body, and the cutscenes in after following it (game.003 of a
// variant for BuiltGame). Empty when the fixture no longer has that block.
inline std::map<std::string, std::string> minimalwithloop(const std::string& body,
                                                          const std::string& after = "") {
  std::string scripts = readfile(std::filesystem::path(fixturepath("minimal")) / "game.003");
  const std::string loop = "//Cutscene main\non(loop1)\n{\n}";
  const std::size_t at = scripts.find(loop);
  if (at == std::string::npos) return {};
  scripts.replace(at, loop.size(), "//Cutscene main\non(loop1)\n{\n" + body + "}" + after);
  return {{"game.003", scripts}};
}

inline void writefile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// A home and a runtime folder of the test's own under work for the player runs
// that follow: HOME and XDG_RUNTIME_DIR point there, XDG_CONFIG_HOME is unset.
inline void playerfolders(const std::filesystem::path& work) {
  const std::filesystem::path home = work / "home", run = work / "run";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(run);
  std::filesystem::permissions(run, std::filesystem::perms::owner_all);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
}

// The player headless on the game in data, with a home and a runtime folder
// of its own under work (made here; XDG_CONFIG_HOME unset), as arguments for
// runprogram. It changes no variable of this process, so that several such
// runs can go at once.
inline std::vector<std::string> ownfoldersplayer(const std::filesystem::path& work,
                                                 const std::filesystem::path& data,
                                                 const std::vector<std::string>& args) {
  std::filesystem::create_directories(work / "home");
  std::filesystem::create_directories(work / "xdg");
  std::filesystem::permissions(work / "xdg", std::filesystem::perms::owner_all);
  std::vector<std::string> argv = {"env", "-u", "XDG_CONFIG_HOME", "HOME=" + (work / "home").string(),
                                   "XDG_RUNTIME_DIR=" + (work / "xdg").string(), TEST_BINARY_DIR "/../player",
                                   "--data", data.string(), "--headless"};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// The fixture game `name` built into its own scratch folder: data() is the
// data folder, result() what the builder said.
class BuiltGame {
 public:
  explicit BuiltGame(const std::string& name)
      : result_(runprogram({gamebuilderpath(), fixturepath(name), (folder_ / "data").string()})) {}
  // The fixture with some of its source files replaced (file name -> text),
  // built from a copy of its source.
  BuiltGame(const std::string& name, const std::map<std::string, std::string>& replaced)
      : result_(buildvariant(name, replaced)) {}
  bool ok() const { return result_.status == 0; }
  const ProgramResult& result() const { return result_; }
  std::filesystem::path data() const { return folder_ / "data"; }
  const ScratchFolder& folder() const { return folder_; }

 private:
  ProgramResult buildvariant(const std::string& name,
                             const std::map<std::string, std::string>& replaced) {
    const std::filesystem::path source = folder_ / "source";
    std::filesystem::copy(fixturepath(name), source, std::filesystem::copy_options::recursive);
    for (const auto& [file, text] : replaced) writefile(source / file, text);
    return runprogram({gamebuilderpath(), source.string(), (folder_ / "data").string()});
  }

  ScratchFolder folder_;
  ProgramResult result_;
};

}  // namespace qv::test
