// Loading the demo, headless, to its first game frame, against libzip
// extracting the same members in the same process. The demo is built by the
// game builder with its archive password, which libzip is given too.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "figure.h"
#include "gamedata/folders.h"
#include "gamedata/mainvars.h"
#include "gamedata/passline.h"
#include "gameloop/startupstates.h"
#include "gameloop/tickdriver.h"
#include "platform/imagelist.h"
#include "platform/zip.h"

// Builds the demo with the game builder, reads its archive password from the demo's build.cfg, and
// loads the demo once so the loader's extracted files show which archive members it needs. It then
// times repeated full loads against libzip writing just those members and prints the ratio against
// a goal of 2. Setup failures end with status 2 and a missed goal with 1. The loader's state is
// global (mv, imagelist, zipmaster), so each load resets it before starting.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts argv[0] by path with posix_spawn (no PATH search), so callers pass full paths; true only
// when the child started and exited with status 0.
bool run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The builder's report stays off the figure's line.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Passing environ gives the child this process's environment unchanged.
  const int started = posix_spawn(&pid, args[0], &quiet, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (started != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The archives the loader opens and the folder under the work folder each is extracted into.
struct Archive {
  fs::path file;
  std::string folder;
};

std::vector<Archive> archives(const fs::path& data, const fs::path& fonts) {
  std::vector<Archive> list = {{data / "game.dat", ""}, {data / "music.dat", "music"},
                               {data / "fonts.dat", "fonts"}, {data / "gfx.dat", ""},
                               {data / "sfx.dat", ""}, {data / "movie.dat", ""}};
  // Only font.001 to font.009 are checked, and only those the first load left in the fonts folder
  // under temp are listed.
  for (int n = 1; n <= 9; ++n)
    if (fs::exists(fonts / ("font.00" + std::to_string(n))))
      list.push_back({fonts / ("font.00" + std::to_string(n)), "fonts"});
  return list;
}

// The demo from its title screen to the first frame of the game.
bool load(const fs::path& data, const fs::path& work) {
  // Emptying the work folder and resetting every global lets each timed load start from the same
  // state; without it a later run would find earlier extractions already present.
  fs::remove_all(work);
  fs::create_directories(work / "user/saves");
  fs::create_directories(work / "temp");
  qv::resetmainvars();
  qv::imagelist().clear();
  qv::zipmaster().reset();
  qv::setgameloader({});
  qv::mv.exepath = data.parent_path().string();
  qv::mv.datapath = data.string();
  qv::mv.userpath = (work / "user").string();
  qv::mv.temppath = (work / "temp").string();
  qv::mv.screenwidth = 640;
  qv::mv.screenheight = 400;
  qv::mv.loadingimagedrawn = true;
  qv::TickDriver driver(1);
  return driver.rununtil([] { return qv::mv.gamestate == qv::GameState::ingame && qv::mv.currentroom != -1; }, 2000);
}

// Every member the loader left in the work folder, and all of game.dat (read and deleted).
std::map<std::string, std::vector<std::string>> loadedmembers(const std::vector<Archive>& list,
                                                              const fs::path& temp) {
  std::map<std::string, std::vector<std::string>> taken;
  for (const Archive& a : list) {
    zip_t* z = zip_open(a.file.c_str(), ZIP_RDONLY, nullptr);
    // An archive that cannot be opened, for example one the build did not make, is left out of the
    // map.
    if (!z) continue;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
      const std::string name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
      // Members are matched by file name only, since the loader flattens paths; game.dat's members
      // are all counted because the loader deletes them after reading.
      if (a.file.filename() == "game.dat" || fs::exists(temp / a.folder / fs::path(name).filename()))
        taken[a.file.string()].push_back(name);
    }
    zip_close(z);
  }
  return taken;
}

// libzip writing the same members into a folder of its own.
bool extract(const std::vector<Archive>& list, const std::map<std::string, std::vector<std::string>>& taken,
             const fs::path& into, const std::string& password) {
  fs::remove_all(into);
  std::vector<char> buffer(1 << 16);
  for (const Archive& a : list) {
    const auto members = taken.find(a.file.string());
    if (members == taken.end()) continue;
    fs::create_directories(into / a.folder);
    zip_t* z = zip_open(a.file.c_str(), ZIP_RDONLY, nullptr);
    // Unlike loadedmembers, a failure to open here fails the whole extraction, since the map says
    // the archive was used.
    if (!z) return false;
    zip_set_default_password(z, password.c_str());
    for (const std::string& name : members->second) {
      zip_file_t* f = zip_fopen(z, name.c_str(), 0);
      if (!f) return false;
      std::ofstream out(into / a.folder / fs::path(name).filename(), std::ios::binary);
      // Copies in 64 KiB chunks; the loop stops at end of file or on a read error (negative
      // result).
      for (zip_int64_t n; (n = zip_fread(f, buffer.data(), buffer.size())) > 0;) out.write(buffer.data(), n);
      zip_fclose(f);
    }
    zip_close(z);
  }
  return true;
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("qv_loading_figure_" + std::to_string(getpid()));
  const fs::path data = root / "game/data";
  const std::string bin = PLAYER_BINARY_DIR;
  if (!run({bin + "/gamebuilder", "--key", bin + "/passline.cfg", PLAYER_SOURCE_DIR "/games/demo", data.string()})) {
    std::fprintf(stderr, "loading: the demo could not be built\n");
    return 2;
  }
  std::string password;
  // Finds the first line starting with "password"; a line "password = abc" gives " abc" after the
  // '=' and then "abc" once leading spaces are dropped.
  for (std::ifstream cfg(PLAYER_SOURCE_DIR "/games/demo/build.cfg"); std::getline(cfg, password);)
    if (password.rfind("password", 0) == 0) break;
  password = password.substr(password.find('=') + 1);
  password = password.substr(password.find_first_not_of(' '));

  const fs::path work = root / "load";
  if (!load(data, work)) {
    std::fprintf(stderr, "loading: the demo did not reach its first game frame\n");
    return 2;
  }
  const std::vector<Archive> list = archives(data, work / "temp/fonts");
  const auto taken = loadedmembers(list, work / "temp");
  bool ok = true;
  // ok is combined across all seven rounds of both sides, so one failed load or extraction turns
  // the whole figure into status 2.
  const double ratio = qv::figure::ratio(
      7, [&] { ok = load(data, work) && ok; }, [&] { ok = extract(list, taken, root / "unzip", password) && ok; });
  fs::remove_all(root);
  if (!ok) return 2;
  return qv::figure::print("loading", ratio, 2) ? 0 : 1;
}
