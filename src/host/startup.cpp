// The start-up steps.
#include "host/startup.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "gamedata/codepage.h"
#include "gamedata/errors.h"
#include "gamedata/folders.h"
#include "gamedata/gamedatcodepage.h"
#include "gamedata/limits.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/random.h"
#include "gamedata/wholefile.h"
#include "gameloop/instancecheck.h"
#include "host/audiohost.h"
#include "host/configfile.h"
#include "host/gameinfofile.h"
#include "host/hostvars.h"
#include "host/startuperror.h"
#include "host/windowgeometry.h"
#include "platform/os.h"
#include "platform/zip.h"
#include "platform/windowevents.h"

namespace fs = std::filesystem;

namespace qv {

namespace {

constexpr const char* gamesfolder = "Quovex Games";
constexpr const char* runsignal = "ichlaufe.txt";
// The seed of headless runs, so that they repeat exactly.
constexpr unsigned headlessseed = 1;

void makefolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec || !fs::is_directory(path))
    throw InOutError(path + ": cannot create the folder" + (ec ? " (" + ec.message() + ")" : ""));
}

void error(const std::string& text) { showmessage(MessageKind::error, "Error", text); }

void removerunsignal(MainWindow& win) {
  std::error_code ec;
  if (!win.runsignal.empty()) fs::remove(win.runsignal, ec);
  win.runsignal.clear();
}

// The title as cleangametitle makes it a folder name, read as characters of
// the game's code page: the trail byte of a character of two bytes may be a
// byte a folder name cannot hold, and stays with its lead byte.
std::string titlefoldername(std::string_view title) {
  const CodePage& page = codepage(gamecodepage());
  std::string kept;
  for (std::size_t i = 0; i < title.size();) {
    const std::size_t start = i;
    page.next(title, i);
    if (i - start > 1 || foldernamebyte(title[start])) kept += title.substr(start, i - start);
  }
  // Nothing but dots and blanks names no folder.
  if (kept.find_first_not_of(". ") == std::string::npos) kept.clear();
  return kept;
}

// Ten save-slot names, one a line, as the game's own platform wrote them.
void writesaveslots(const std::string& path) {
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "save" + std::to_string(i) + "\r\n";
  writewholefile(path, text);
}

// Step 13: every file is checked, each missing one has its message, which
// names the file where it was looked for.
bool checkfiles() {
  auto file = [](const char* name) { return joinpath(mv.datapath, name); };
  bool ok = true;
  for (const char* name : {"game.dat", "font.png", "hole.png"}) {
    std::error_code ec;
    if (!fs::is_regular_file(file(name), ec)) {
      error(file(name) + " could not be found!");
      ok = false;
    }
  }
  // The pictures are needed from the first frame on: without them the game
  // would run on a black screen.
  ZipComponent archive;
  if (!fs::exists(file("gfx.dat"))) {
    error(file("gfx.dat") + " could not be found!");
    ok = false;
  } else if (!archive.list(file("gfx.dat"))) {
    error(file("gfx.dat") + " cannot be read: " + archive.error());
    ok = false;
  }
  // A game can be played without sounds, music or videos, but it should not go unsaid.
  struct Optional {
    const char* archive;
    const char* without;
  };
  for (const auto [optional, without] : {Optional{"sfx.dat", "sounds."}, Optional{"music.dat", "music."},
                                         Optional{"movie.dat", "videos."}}) {
    if (!fs::exists(file(optional)))
      logwarning(fromdisk(file(optional)) + " could not be found: the game plays without " + without);
    else if (!archive.list(file(optional)))
      logwarning(fromdisk(file(optional) + " cannot be read: " + archive.error()) + "; the game plays without " + without);
  }
  return ok;
}

// A saves folder that cannot be written does not keep the game from being
// played: it says so once, and each save that fails then says why.
void preparesaves(const std::string& saves) {
  try {
    makefolder(saves);
    setcurrentfolder(saves);
    // A copy killed while it wrote a save or a setting left its temporary file;
    // the lock says no other copy writes here now.
    for (const std::string& folder : {mv.userpath, saves})
      if (const int n = removestaletemporaries(folder))
        logengine("Removed " + std::to_string(n) + " unfinished temporary file" + (n == 1 ? "" : "s") + " in " + fromdisk(folder));
    std::error_code ec;
    if (!fs::exists(joinpath(saves, "saves.ini"), ec)) writesaveslots(joinpath(saves, "saves.ini"));
  } catch (const InOutError& e) {
    logwarning("the game cannot be saved: " + errortext(e));
  }
}

// Screenmode asks for more than the desktop holds: the window was made smaller.
void reportlowered(int asked, const WindowGeometry& g, const TRect& usable) {
  if (g.fullscreen || g.multiple >= asked) return;
  logwarning("Screenmode " + std::to_string(asked) + " makes a window of " +
             std::to_string(mv.screenwidth * asked) + " x " + std::to_string(mv.screenheight * asked) +
             ", larger than the desktop's free area of " + std::to_string(usable.right - usable.left) +
             " x " + std::to_string(usable.bottom - usable.top) + "; the window is " +
             std::to_string(g.multiple) + " times the game's size instead.");
}

// The game's data folder checked and its game.nfo read: the screen size and
// the title.
GameInfo opengamefolder() {
  if (std::string problem = datafolderproblem(mv.datapath); !problem.empty()) throw StartupError(problem);
  setcurrentfolder(mv.datapath);
  // Media names are in the game's code page, the archives' member names UTF-8.
  zipmaster().membernames = [](std::string_view name) { return toutf8(name); };
  const GameInfo info = readgameinfo(joinpath(mv.datapath, "game.nfo"));
  mv.screenheight = info.height;
  mv.screenwidth = info.width;
  mv.widescreen = iswidescreen(info.width, info.height);
  hv().title = info.title;
  return info;
}

// The games folder with the editor's run signal, and the game's own folder in
// it named by the title; gives that folder's name.
std::string makeuserfolder(MainWindow& win, const std::string& documents, const GameInfo& info,
                           bool& signalmade) {
  const std::string games = joinpath(documents, gamesfolder);
  makefolder(games);
  setcurrentfolder(games);
  win.runsignal = runsignalpath();
  // A signal for the editor that lasts only as long as the run: nothing to
  // wait for the disk for.
  writewholefile(win.runsignal, "", Durability::run);
  signalmade = true;

  mv.gametitle = titlefoldername(info.title);
  if (mv.gametitle.empty())
    throw StartupError(joinpath(mv.datapath, "game.nfo") + ": the title \"" + toutf8(info.title) +
                       "\" names no folder for the saves (it is empty, only dots and blanks, or "
                       "only the characters \" * / : < > ? \\ |)");
  // Folder names are UTF-8; the title itself stays in the game's code page.
  const std::string foldername = toutf8(mv.gametitle);

  mv.userpath = joinpath(games, foldername);
  makefolder(mv.userpath);
  setcurrentfolder(mv.userpath);
  return foldername;
}

// The lock comes before the work folder is touched: a second copy of the
// game ends here (false, after saying so) and leaves the running copy's files
// as they are.
bool lockworkfolder(MainWindow& win, const GameInfo& info, const std::string& foldername, bool& signalmade) {
  std::string why;
  switch (openworkfolder(gameinstancelock(), foldername, mv.temppath, why, mv.userpath)) {
    case WorkFolderResult::ready:
      if (!gameinstancelock().folderproblem().empty())
        logwarning(fromdisk(gameinstancelock().folderproblem()) +
                   "; a second copy is caught only when it uses the same runtime folder");
      break;
    case WorkFolderResult::otherinstance:
      signalmade = false;
      win.runsignal.clear();
      // The caption names the game already.
      showmessage(MessageKind::information, toutf8(info.title), "This game is running already.");
      return false;
    case WorkFolderResult::failed: throw StartupError(why);
  }
  return true;
}

// The player's configuration for this game and the window it asks for,
// fitted to the first monitor.
void configurewindow(const StartOptions& o) {
  HostVars& h = hv();
  const HostConfig config = readhostconfig(mv.userpath, o.devmode);
  h.vsync = config.vsync;
  mv.windowmode = config.windowmode;
  // Without a visible window there is no monitor to fill: a headless run
  // draws a window at the game's size or its configured multiple.
  if (o.headless && mv.windowmode == 0) mv.windowmode = 1;
  h.providerid = config.providerid;
  if (o.devmode) mv.developermode = true;

  // A headless window has no desktop to fit in.
  MonitorSize m = o.headless ? MonitorSize{} : firstmonitorsize();
  std::optional<TRect> usable;
  if (m.width <= 0 || m.height <= 0)
    m = {mv.screenwidth, mv.screenheight, {}};
  else
    usable = m.usable;
  h.monitorwidth = m.width;
  h.monitorheight = m.height;
  h.geometry = windowgeometry(m.width, m.height, mv.screenwidth, mv.screenheight, mv.windowmode, usable);
  if (usable) reportlowered(mv.windowmode, h.geometry, *usable);
  mv.viewport = h.geometry.viewport;
}

StartOutcome steps(MainWindow& win, const StartOptions& o, bool& signalmade) {
  seedrandom(o.headless ? headlessseed
                        : static_cast<unsigned>(
                              std::chrono::system_clock::now().time_since_epoch().count()));

  mv.exepath = o.exepath;
  mv.datapath = o.datapath;
  try {
    loadlimits();
  } catch (const ConvertError& e) {
    throw StartupError(e.what());
  }
  const std::string documents = documentsfolder();
  const std::string temp = gettemppath();

  const GameInfo info = opengamefolder();
  // Before the title names a folder: every text of the game is read in it.
  setgamecodepage(o.codepage ? o.codepage : gamedatcodepage(joinpath(mv.datapath, "game.dat")));
  // Where a game's code page writes characters of two bytes, an archive made on
  // its system names its members in it, unless it marks them UTF-8.
  if (gamemultibyte()) setunmarkedmembernames([](std::string_view name) { return toutf8(name); });
  const std::string foldername = makeuserfolder(win, documents, info, signalmade);
  if (!lockworkfolder(win, info, foldername, signalmade)) return StartOutcome::otherinstance;
  setcurrentfolder(temp);

  preparesaves(joinpath(mv.userpath, "saves"));

  if (!checkfiles()) return StartOutcome::failed;

  configurewindow(o);

  win.timer.onprocess = nullptr;  // set by the frame tick when the window opens
  win.timer.setspeed(50.0f);
  win.timer.setmaxfps(100);
  win.timer.setenabled(true);
  hv().devicefailshown = false;

  openaudio(o.headless ? AudioOutput::buffer : AudioOutput::device);
  return StartOutcome::run;
}

}  // namespace

std::string datafolderproblem(const std::string& datapath) {
  std::error_code ec;
  if (!fs::is_directory(datapath, ec))
    return datapath + ": there is no such folder (the game's data folder is expected there)";
  if (!fs::is_regular_file(joinpath(datapath, "game.nfo"), ec))
    return datapath + ": no game here (game.nfo could not be found)";
  return {};
}

std::string runsignalpath() {
  return joinpath(joinpath(documentsfolder(), gamesfolder), runsignal);
}

StartOutcome formcreate(MainWindow& win, const StartOptions& options) {
  bool signalmade = false;
  StartOutcome outcome;
  try {
    outcome = steps(win, options, signalmade);
  } catch (const StartupError& e) {
    error(e.what());
    outcome = StartOutcome::failed;
  } catch (const InOutError& e) {
    error(e.what());
    outcome = StartOutcome::failed;
  }
  if (outcome == StartOutcome::run) return outcome;

  // Nothing of this run may stay behind: the editor must not think the player
  // runs, and the work folder goes with the lock.
  if (signalmade) removerunsignal(win);
  win.runsignal.clear();
  if (gameinstancelock().held()) {
    std::string why;
    if (!mv.temppath.empty()) removefoldertree(mv.temppath, why);
    gameinstancelock().release();
  }
  mv.temppath.clear();
  return outcome;
}

}  // namespace qv
