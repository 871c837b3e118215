// Close and shut-down.
#include "host/shutdown.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "gamedata/closerequest.h"
#include "gamedata/mainvars.h"
#include "gameloop/instancecheck.h"
#include "host/audiohost.h"
#include "host/device.h"
#include "host/terminationsignals.h"
#include "script/commandexecutor.h"
#include "script/commands.h"

namespace fs = std::filesystem;

namespace qv {

namespace {

// A failed device and a forced close are honoured in any game state; a user's or game's close only
// during play, or when the game was refused.
bool honoured(CloseOrigin origin) {
  switch (origin) {
    case CloseOrigin::devicefailed:
    case CloseOrigin::forced: return true;
    case CloseOrigin::user:
    case CloseOrigin::game: break;
  }
  return mv.gamestate == GameState::ingame || mv.gamerefused;
}

}  // namespace

// A second call changes nothing and reports true; a refused close returns false before any state
// changes.
bool formclose(MainWindow& win, CloseOrigin origin) {
  if (win.closed) return true;
  if (!honoured(origin)) return false;
  mv.gamestate = GameState::closing;
  mv.fadestate = FadeState::leer;
  // A refused game never started its sound; the output closes at the very end.
  if (!mv.gamerefused) closeaudio();
  if (mv.videoticks > 0) runcommand(cmd_stopavi, "stopavi");
  std::error_code ec;
  // The error code swallows a failed removal, so closing never throws here.
  if (!win.runsignal.empty()) fs::remove(win.runsignal, ec);
  win.closed = true;
  return true;
}

// The temporary folder is removed only while this copy holds the instance lock, and a dangling
// link there counts as present because of symlink_status; the lock is released last.
void formdestroy(MainWindow& win) {
  devicedestroy(win);
  win.form.reset();
  closeaudio();
  InstanceLock& lock = gameinstancelock();
  if (!mv.temppath.empty() && lock.held()) {
    std::string why;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(mv.temppath, ec)) && !removefoldertree(mv.temppath, why))
      std::fprintf(stderr, "player: %s\n", why.c_str());
  }
  lock.release();
}

// Forced requests become forced closes; any other request counts as the game's and may be refused
// while it is starting.
void honourcloserequest(MainWindow& win) {
  if (const auto kind = takecloserequest())
    formclose(win, *kind == CloseKind::forced ? CloseOrigin::forced : CloseOrigin::game);
}

// Nothing happens without the lock, and releasing it makes a repeated call do nothing; the run
// signal is skipped once closed, since formclose removed it then.
void removeleftovers(MainWindow& win) {
  InstanceLock& lock = gameinstancelock();
  if (!lock.held()) return;
  std::string why;
  if (!mv.temppath.empty()) removefoldertree(mv.temppath, why);
  std::error_code ec;
  if (!win.runsignal.empty() && !win.closed) fs::remove(win.runsignal, ec);
  lock.release();
}

// _Exit skips destructors and atexit handlers, so output is finished and flushed first; SIGTERM
// (15) ends with code 143.
void terminatenow(MainWindow& win, int signal) {
  acknowledgetermination();
  formclose(win, CloseOrigin::forced);
  formdestroy(win);
  if (win.finishoutput) win.finishoutput();
  std::fflush(nullptr);
  std::_Exit(128 + signal);
}

}  // namespace qv
