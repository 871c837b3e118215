// Running the player.
#include "host/playerrun.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/archiveextract.h"
#include "gamedata/clock.h"
#include "gamedata/closerequest.h"
#include "gamedata/codepage.h"
#include "gamedata/limits.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/wholefile.h"
#include "host/audiohost.h"
#include "host/eventsfile.h"
#include "host/frametick.h"
#include "host/hostvars.h"
#include "host/inputhandlers.h"
#include "host/mainwindow.h"
#include "host/plainerrorbox.h"
#include "host/playerhost.h"
#include "host/shutdown.h"
#include "host/startup.h"
#include "host/terminationsignals.h"
#include "platform/imagefile.h"
#include "platform/os.h"
#include "platform/wavfile.h"
#include "platform/windowevents.h"

namespace fs = std::filesystem;

namespace qv {

namespace {

constexpr int virtualfps = 100;
constexpr int audiorate = 44100;
constexpr std::size_t audioframesperframe = audiorate / virtualfps;
// The date and time of day headless runs start at, so that they repeat.
const double headlessstart = encodedatetime(2001, 1, 1, 12);

// An error on standard error only: where no display can show it, and a picture
// a run could not write, which does not stop the run.
void failure(const std::string& text) { std::fprintf(stderr, "player: error: %s\n", text.c_str()); }

// An error that stops the run before it starts: on standard error, and in a
// box where there is a display and the run is not headless.
void starterror(const std::string& text) { showmessage(MessageKind::error, "Error", text); }

// What a scripted run does after ticks and frames: input, screenshots, its end.
struct Script {
  std::vector<ScriptedInput> events;
  std::size_t nextevent = 0;
  std::vector<ShotRequest> shots;
  std::vector<std::string> pending;  // files to write at the next composition
  std::optional<long long> endtick;
  bool endreached = false;
  bool failed = false;
  PlayerHost* services = nullptr;

  void aftertick(long long tick) {
    while (nextevent < events.size() && events[nextevent].tick <= tick) {
      const ScriptedInput& in = events[nextevent++];
      if (services && in.kind <= ScriptedInput::mouseup) services->pointerat({in.x, in.y});
      deliver(in);
    }
    for (const ShotRequest& s : shots)
      if (s.tick == tick) pending.push_back(s.file);
    if (endtick && tick >= *endtick) endreached = true;
  }

  void aftercompose(Canvas& canvas) {
    if (pending.empty()) return;
    const Image picture = canvas.readwindow();
    for (const std::string& file : pending) {
      std::string why;
      if (!saveimagepng(picture, file, why)) {
        failure(why);
        failed = true;
      }
    }
    pending.clear();
  }
};

struct LogFile {
  std::FILE* f = nullptr;
  bool owned = false;
  ~LogFile() {
    setlogsink(nullptr);
    if (owned && f) std::fclose(f);
  }
};

bool openlog(LogFile& log, const std::string& name) {
  if (name.empty()) return true;
  if (name == "-") {
    log.f = stdout;
  } else {
    log.f = std::fopen(name.c_str(), "w");
    log.owned = true;
    if (!log.f) {
      starterror(name + ": cannot be written");
      return false;
    }
  }
  std::FILE* f = log.f;
  // The file stops growing at the log limit, with one line that says so.
  setlogsink([f, written = std::uint64_t{0}, full = false](const std::string& line) mutable {
    if (full) return;
    std::string text = lineinutf8(line) + "\n";
    const std::uint64_t limit = limits().logmb << 20;
    if (written + text.size() > limit) {
      text = "The log reached its limit of " + std::to_string(limits().logmb) + " MB; later lines are left out.\n";
      full = true;
    }
    written += text.size();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fflush(f);
  });
  return true;
}

bool openwindow(MainWindow& win, const PlayerOptions& o) {
  const HostVars& h = hv();
  GlWindowOptions w;
  w.title = toutf8(h.title);
  w.width = h.geometry.clientwidth;
  w.height = h.geometry.clientheight;
  w.left = h.geometry.fullscreen ? -1 : h.geometry.left;
  w.top = h.geometry.fullscreen ? -1 : h.geometry.top;
  w.hidden = o.headless;
  w.borderless = h.geometry.fullscreen;
  w.fullscreendesktop = h.geometry.fullscreen;
  // A window may be resized; the picture is scaled to whatever size it gets.
  w.resizable = !h.geometry.fullscreen;
  w.minwidth = std::max(1, mv.screenwidth / 2);
  w.minheight = std::max(1, mv.screenheight / 2);
  w.vsync = h.vsync;
  std::string why;
  win.form = GlWindow::open(w, why);
  if (!win.form) {
    // The first frame reports it as the device's failure.
    win.devicefault = why;
    return false;
  }
  if (!o.headless) showsystemcursor(false);
  starttextinput();
  return true;
}

// Headless, the pointer's position is followed for the host services.
void handleevents(MainWindow& win, double wait, PlayerHost* headless = nullptr) {
  WindowEvent e;
  while (!win.closed && nextwindowevent(e, wait)) {
    if (headless && (e.kind == WindowEvent::mousemove || e.kind == WindowEvent::mousedown ||
                     e.kind == WindowEvent::mouseup))
      headless->pointerat({e.x, e.y});
    handlewindowevent(win, e);
    wait = 0;
  }
}

// How many frames a window presented, how many of their passes it drew and
// how many shapes: a still picture is drawn once, not every frame, and what
// lies off the screen is not drawn at all.
void logdrawnframes(const MainWindow& win) {
  if (!win.framehold) return;
  const FrameHold& h = *win.framehold;
  logengine("Frames drawn: " + std::to_string(h.drawnframes()) + " of " +
            std::to_string(h.frames()) + "; passes drawn: " + std::to_string(h.drawnpasses()) +
            " of " + std::to_string(h.passes()) + "; shapes drawn: " + std::to_string(h.drawnshapes()) +
            ".");
}

// Where a game that is not yet played stood, in the player's words.
const char* startupwords(GameState state) {
  switch (state) {
    case GameState::prepreloading: return "before the game had started loading";
    case GameState::preloading: return "while the game was still loading (its loading screen fading in)";
    case GameState::loading:
    case GameState::isloading: return "while the game was still loading";
    case GameState::loadingdone:
      return "when the game had loaded but was not yet played (its loading screen fading out)";
    case GameState::ingame:
    case GameState::closing: break;
  }
  return "while the game was closing";
}

// After the last tick a scripted run draws one more frame (for its screenshots)
// and closes as the window would. A game still starting refuses that close; a
// run as short as that ends all the same, as the run asked, with a note.
void endscripted(MainWindow& win) {
  if (formclose(win, CloseOrigin::user)) return;
  std::fprintf(stderr, "player: note: the run ended %s\n", startupwords(mv.gamestate));
  formclose(win, CloseOrigin::forced);
}

void windowloop(MainWindow& win, Script& script) {
  while (!win.closed) {
    if (const int sig = terminationsignal()) terminatenow(win, sig);
    handleevents(win, win.timer.enabled() ? win.timer.waittime() : 0.05);
    if (win.closed) break;
    if (!win.timer.framedue()) continue;
    const bool last = script.endreached;
    TimerEvent(win);
    if (last) endscripted(win);
  }
}

void headlessloop(MainWindow& win, Script& script, ManualClock& clock, FixedClock& date,
                  WavWriter* wav) {
  std::vector<float> sound(2 * audioframesperframe);
  for (long long frame = 1; !win.closed; ++frame) {
    if (const int sig = terminationsignal()) terminatenow(win, sig);
    const double seconds = static_cast<double>(frame) / virtualfps;
    clock.set(seconds);
    date.set(headlessstart + seconds / 86400.0);
    handleevents(win, 0, script.services);
    if (win.closed) break;
    const bool last = script.endreached;
    // The frame rate counts the virtual clock's frames.
    win.timer.countframe();
    TimerEvent(win);
    renderaudio(sound.data(), audioframesperframe);
    if (wav) wav->write(sound.data(), audioframesperframe);
    if (last) endscripted(win);
  }
}

// A library that ends the process with exit() (the X server gone) still leaves
// nothing behind.
void cleanupatexit() {
  if (MainWindow* w = mainwin()) removeleftovers(*w);
}

// A headless run's drivers, and how errors are shown.
void preparedrivers(const PlayerOptions& o) {
  if (o.headless) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  leavesignalstoprogram();
  useplainerrorbox();
}

// A visible run needs a display: a window nobody can see would run until a
// signal ends it. False, after saying why, when it has none.
bool displayready(const PlayerOptions& o) {
  if (o.headless) return true;
  std::string why;
  if (visibledisplay(why)) return true;
  failure(why);
  return false;
}

// The shots, the last tick and the events file's input; false, after saying
// why, when the events file cannot be read.
bool readscript(Script& script, const PlayerOptions& o) {
  script.shots = o.shots;
  script.endtick = o.ticks;
  if (!o.eventsfile.empty()) {
    try {
      script.events = parseevents(readwholefile(o.eventsfile));
    } catch (const std::exception& e) {
      starterror(o.eventsfile + ": " + e.what());
      return false;
    }
  }
  return true;
}

StartOptions startoptions(const PlayerOptions& o, const std::string& exepath) {
  StartOptions start;
  start.exepath = exepath;
  start.datapath = o.datapath.empty() ? exepath + "/data" : fs::absolute(o.datapath).string();
  start.devmode = o.devmode;
  start.headless = o.headless;
  start.codepage = o.codepage;
  return start;
}

// Without --data and without a data folder beside the program: where the
// bundled demo was built beside it (scripts/play-demo), so the message can
// say how to play it; empty when there is none.
std::string demohint(const PlayerOptions& o, const std::string& exepath) {
  const std::string demo = exepath + "/demo/data";
  std::error_code ec;
  if (!o.datapath.empty() || !fs::is_regular_file(demo + "/game.nfo", ec)) return {};
  return "; the demo is in " + demo + ": player --data " + demo;
}

// A started game in its window, ticked until it closes; the run's exit code.
int play(MainWindow& win, Script& script, const PlayerOptions& o, ManualClock& virtualclock,
         FixedClock& date, WavWriter* wav) {
  openwindow(win, o);
  win.aftertick = [&script](long long tick) { script.aftertick(tick); };
  win.aftercompose = [&script](Canvas& canvas) { script.aftercompose(canvas); };
  connecttimer(win);
  win.timer.reset();
  script.aftertick(0);
  if (o.headless) {
    headlessloop(win, script, virtualclock, date, wav);
  } else {
    windowloop(win, script);
  }
  logdrawnframes(win);
  warnunreadablemembers();
  formdestroy(win);
  return win.exitcode != 0 ? win.exitcode : script.failed ? exiterror : exitnormal;
}

}  // namespace

int badcommandline(const std::vector<std::string>& args, const std::string& why) {
  // A headless run shows no box; the command line says whether it is one even
  // when the rest of it cannot be read.
  PlayerOptions o;
  o.headless = std::find(args.begin(), args.end(), "--headless") != args.end();
  preparedrivers(o);
  if (o.headless)
    failure(why);
  else
    starterror(why);
  std::fputs(playerusage, stderr);
  return exitcommandline;
}

int runplayer(const PlayerOptions& o, const std::string& exepath) {
  preparedrivers(o);
  const StartOptions start = startoptions(o, exepath);
  // A folder without a game is the first thing to fix, display or not.
  if (const std::string problem = datafolderproblem(start.datapath); !problem.empty()) {
    starterror(problem + demohint(o, exepath));
    return exiterror;
  }
  if (!displayready(o)) return exitnodisplay;

  Script script;
  if (!readscript(script, o)) return exitcommandline;
  LogFile log;
  if (!openlog(log, o.logfile)) return exitcommandline;

  SteadyClock steady;
  ManualClock virtualclock;
  FixedClock date(headlessstart);
  if (o.headless) setgameclock(&date);
  MainWindow win(o.headless ? static_cast<const MonotonicClock&>(virtualclock) : steady);
  setmainwin(&win);
  // Every service the game layers call, from here to the end of the run.
  PlayerHost services(win, o.headless);
  installhost(&services);
  script.services = &services;
  if (o.ticks) win.ticklimit = *o.ticks;
  win.dropsrepeats = !o.headless;
  win.straightframes = !o.headless;

  std::unique_ptr<WavWriter> wav;
  if (!o.audiofile.empty()) {
    std::string why;
    wav = WavWriter::create(o.audiofile, audiorate, 2, why);
    if (!wav) {
      starterror(why);
      return exitcommandline;
    }
  }
  win.finishoutput = [&wav] {
    if (wav) wav->close();
  };

  // From here on a termination signal removes what the run made.
  startsignalwatcher([&win] { removeleftovers(win); });
  static const bool registered = std::atexit(cleanupatexit) == 0;
  (void)registered;

  int code = exitnormal;
  switch (formcreate(win, start)) {
    case StartOutcome::otherinstance: code = exitotherinstance; break;
    case StartOutcome::failed: code = exiterror; break;
    case StartOutcome::run: code = play(win, script, o, virtualclock, date, wav.get()); break;
  }
  if (const int sig = terminationsignal()) {
    acknowledgetermination();
    code = 128 + sig;
  }
  stopsignalwatcher();
  win.finishoutput();
  installhost(nullptr);
  setgameclock(nullptr);
  setmainwin(nullptr);
  return code;
}

}  // namespace qv
