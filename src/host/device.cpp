// The graphics device and its resources.
#include "host/device.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "gamedata/codepage.h"
#include "gamedata/errors.h"
#include "gamedata/folders.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/systemfont.h"
#include "host/hostvars.h"
#include "host/shutdown.h"
#include "platform/glcanvas.h"
#include "platform/imagelist.h"
#include "platform/os.h"
#include "platform/systeminfo.h"
#include "render/drawdevice.h"

namespace fs = std::filesystem;

namespace qv {

namespace {

// The file in the data folder under its own name or one that differs only in
// case; empty when there is none.
std::string datafile(const std::string& name) {
  // safepath's InOutError becomes an empty result, the same as a missing file, so the caller just
  // skips that name; the error_code form of is_regular_file does not throw either.
  try {
    const std::string p = safepath(datafolder(), name);
    std::error_code ec;
    return fs::is_regular_file(p, ec) ? p : std::string();
  } catch (const InOutError&) {
    return {};
  }
}

// The Rimg always carries the name; on failure its id is negative, its size is left as Rimg's
// default and the reason goes to the log, so a missing picture never stops the device from
// starting.
Rimg loadpicture(const std::string& file, const char* name) {
  Rimg r;
  r.name = name;
  std::string why;
  r.id = imagelist().addfromfile(file, name, false, why);
  if (r.id < 0) {
    logengine(why);
  } else {
    r.width = imagelist().width(r.id);
    r.height = imagelist().height(r.id);
  }
  return r;
}

}  // namespace

// Only the first call changes anything: it marks the device as connecting so that the next
// deviceconnect does the real start. Later calls return true at once.
bool devicecreate(MainWindow& win) {
  if (win.connected) return true;
  win.connected = true;
  win.device = DeviceState::connecting;
  mv.frameparity = 0;
  return true;
}

bool deviceconnect(MainWindow& win) {
  switch (win.device) {
    case DeviceState::ready: return true;
    case DeviceState::none:
    case DeviceState::fault: return false;
    case DeviceState::connecting: break;
  }
  // Set to fault before any attempt, so every early return below leaves the device at fault and
  // later calls return false without trying again.
  win.device = DeviceState::fault;
  // readhostconfig gives 0 for any Device other than 0, 1 or 2.
  if (hv().providerid == 0) {
    win.devicefault = joinpath(mv.userpath, "config.cfg") + " names no graphics device";
    return false;
  }
  std::string why;
  // A canvas maker, when set, is used in place of the form's OpenGL canvas.
  if (win.makecanvas) {
    win.canvas = win.makecanvas(why);
  } else if (win.form) {
    auto device =
        GlCanvas::create(imagelist(), win.form->drawablewidth(), win.form->drawableheight(), why);
    if (device) {
      logengine("Graphics device: " + device->details());
      // The FrameHold owns the device canvas and win.canvas owns the FrameHold; win.framehold is a
      // plain pointer into it, which devicedestroy clears before it resets the canvas.
      auto held = std::make_unique<FrameHold>(std::move(device), win.dropsrepeats);
      win.framehold = held.get();
      win.canvas = std::move(held);
    }
  } else {
    // The window could not be opened: keep the reason it gave.
    why = win.devicefault.empty() ? "there is no window" : win.devicefault;
  }
  if (!win.canvas) {
    win.devicefault = why;
    return false;
  }
  // This fails only for the system font; a missing loading or hole picture is just logged.
  if (!createresources(win, why)) {
    win.devicefault = "the system font could not be loaded: " + why;
    return false;
  }
  win.device = DeviceState::ready;
  // The canvas is handed out only once its resources exist; devicedestroy takes it back before
  // freeing it.
  setdrawcanvas(win.canvas.get());
  return true;
}

bool createresources(MainWindow& win, std::string& why) {
  // The system font (font 100 of the text routines).
  why.clear();
  // The font is unloaded and its index reset first, so a failed load leaves the index at -1, which
  // is what the return value tests.
  systemfont().unload();
  mv.systemfontindex = -1;
  if (systemfont().load(joinpath(datafolder(), "font.png"), joinpath(datafolder(), "font.xml"),
                        imagelist(), why))
    mv.systemfontindex = 0;
  else
    logengine(why);

  // The loading picture: the last of these that exists wins.
  setcurrentfolder(datafolder());
  std::string loading;
  // Every name is tried, so with both loading.bmp and loading.png present the png is the one
  // loaded.
  for (const char* name : {"loading.bmp", "loading.gif", "loading.jpg", "loading.png"})
    if (std::string p = datafile(name); !p.empty()) loading = p;
  if (!loading.empty())
    mv.loadingimage = loadpicture(loading, "sys_loading");
  else
    mv.loadingimagedrawn = true;

  // Unlike the loading picture, this file is not checked for existence first; a failure only
  // leaves holeimage with a negative id.
  mv.holeimage = loadpicture(joinpath(datafolder(), "hole.png"), "sys_hole");

  createrendertargets(*win.canvas);
  mv.devicename = win.canvas->description();
  return mv.systemfontindex != -1;
}

void createrendertargets(Canvas& canvas) {
  DrawDevice& shapes = drawdevice();
  // Only slots 1 to 3 are filled below, so every other slot stays -1.
  shapes.shapetargets.fill(-1);
  shapes.shapetargets2.fill(-1);
  // Per the header, a 1280x720 game gets 2048 and an 800x600 one gets 1024.
  const int s = scenetargetside(mv.screenwidth, mv.screenheight);
  mv.targetsize = s;
  // Scene-sized targets hold the game's area (a reduced one its share of it);
  // the generated textures fill their whole side.
  auto scenesized = [&](int count, int divisor) {
    // Each reduced size rounds up so that no game pixel is lost: with side 1024 and an 801x600
    // game, eighths are 128-sided and hold 101x75.
    return canvas.addtargets(count, s / divisor, (mv.screenwidth + divisor - 1) / divisor,
                             (mv.screenheight + divisor - 1) / divisor);
  };
  mv.scenetarget = scenesized(2, 1);
  mv.overlaytarget = scenesized(2, 1);
  mv.noisetarget = canvas.addtargets(8, 512);
  mv.colornoisetarget = canvas.addtargets(8, 512);
  mv.scanlinetarget = canvas.addtargets(1, 512);
  mv.halftarget = scenesized(2, 2);
  mv.quartertarget = scenesized(2, 4);
  mv.eighthtarget = scenesized(2, 8);
  mv.ghosttarget = scenesized(5, 1);
  mv.worktarget = scenesized(8, 1);
  mv.fadetarget = scenesized(1, 1);
  mv.masktarget = scenesized(2, 1);
  for (int k = 1; k <= 3; ++k) shapes.shapetargets[k] = scenesized(2, 1);
  for (int k = 1; k <= 3; ++k) shapes.shapetargets2[k] = scenesized(2, 1);
  shapes.composetarget = scenesized(1, 1);
}

void devicedestroy(MainWindow& win) {
  // The timer stops first so that no frame draws while the objects are being freed. The draw
  // canvas and the frame-hold pointer are cleared before the canvas they point into is reset.
  win.timer.setenabled(false);
  setdrawcanvas(nullptr);
  drawdevice() = DrawDevice{};
  win.framehold = nullptr;
  win.canvas.reset();
  systemfont().unload();
  imagelist().clear();
  win.device = DeviceState::none;
  // Cleared so that devicecreate starts the device again on its next call.
  win.connected = false;
}

std::string devicefailmessage() {
  // devicename is set by createresources, so it is the last canvas that got that far.
  return "Could not initialize Render Device. " + osversion() + " " + mv.devicename;
}

void devicefailed(MainWindow& win) {
  win.timer.setenabled(false);
  if (!win.devicefault.empty()) {
    logengine("graphics device: " + win.devicefault);
    std::fprintf(stderr, "player: graphics device: %s\n", win.devicefault.c_str());
  }
  // The box names the cause too: a missing font file is no fault of the driver.
  std::string text = devicefailmessage();
  if (!win.devicefault.empty()) text += " (" + win.devicefault + ")";
  showmessage(MessageKind::information, toutf8(hv().title), text);
  // The exit code is set before closing, so the close that devicefailed starts ends the run with
  // 1.
  win.exitcode = 1;
  formclose(win, CloseOrigin::devicefailed);
}

}  // namespace qv
