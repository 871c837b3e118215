// The frame tick.
#include "host/frametick.h"

#include "gamedata/archiveextract.h"
#include "gamedata/mainvars.h"
#include "gameloop/processing.h"
#include "gameloop/startupstates.h"
#include "host/compose.h"
#include "host/device.h"
#include "host/hostvars.h"
#include "host/shutdown.h"
#include "host/terminationsignals.h"
#include "platform/freememory.h"
#include "platform/imagelist.h"
#include "render/drawdevice.h"
#include "render/effectpasses.h"
#include "render/overlayrender.h"
#include "render/worldrender.h"

namespace qv {

namespace {

constexpr std::uint32_t opaquewhite = 0xFFFFFFFFu;
constexpr std::uint32_t opaqueblack = 0xFF000000u;
constexpr int packafterframes = 100;
constexpr int trimafterframes = 250;

using Pass = void (*)(Canvas&);

// One pass into one target.
void renderto(Canvas& canvas, Pass pass, int target, bool clear, std::uint32_t background = 0) {
  canvas.begintarget(target, background, clear);
  pass(canvas);
}

bool heaton() { return mv.effects.heat_on || mv.effects.heat_fadecount > 0; }

// The motion-blur ghost slot 1..5 that the next capture writes.
int& ghostslot() { return mv.effects.motionblur_count1; }

void fxshapepasses(Canvas& canvas, int p2) {
  if (!mv.fxshapesenabled || mv.currentroom <= 0 ||
      !Table<Rroom, 1, maxrooms>::valid(mv.currentroom))
    return;
  const Rroom& room = mv.rooms[mv.currentroom];
  for (int style = 0; style <= 1; ++style) {
    for (int k = 1; k <= 3; ++k) {
      const Rfxshape& shape = room.fxshape[k];
      if (!shape.active || shape.style != style) continue;
      const DrawDevice& d = drawdevice();
      const int target = (style == 0 ? d.shapetargets[k] : d.shapetargets2[k]) + p2;
      mv.fxshapeslot = k;
      renderto(canvas, style == 0 ? shapecharrender0 : shapecharrender1, target, true);
      mv.fxshapestyle = style;
      renderto(canvas, shapemaskrender, mv.masktarget + p2, true, opaquewhite);
      renderto(canvas, shapemaskapply, target, false);
    }
  }
}

void effectpasses(Canvas& canvas, int p2) {
  Reffects& e = mv.effects;
  if (e.pixelate_on && e.pixelate_level >= 1 && e.pixelate_level <= 3) {
    const int reduced[] = {mv.halftarget, mv.quartertarget, mv.eighthtarget};
    renderto(canvas, pixelaterender, reduced[e.pixelate_level - 1] + p2, true);
  }
  if (e.warpspeed_on) renderto(canvas, warpspeedrender, mv.scenetarget + p2, false);
  if (heaton()) {
    renderto(canvas, copyrender2, mv.worktarget + p2, true);
    renderto(canvas, heatrender, mv.scenetarget + p2, false);
  }
  if (e.underwater_on) {
    renderto(canvas, copyrender2, mv.worktarget + p2, true);
    renderto(canvas, underwaterrender, mv.scenetarget + p2, false);
  }
}

// The ghost the per-tick processing asked for: this frame's scene, with the
// "drugged" corners it was drawn with.
void captureghost(Canvas& canvas) {
  Reffects& e = mv.effects;
  if (!e.motionblur_flag) return;
  int& slot = ghostslot();
  if (slot < 1 || slot > 5) slot = 1;
  renderto(canvas, copyrender2, mv.ghosttarget + slot - 1, true);
  if (!druggedatrest())
    for (int k = 1; k <= 4; ++k) mv.ghostcorners[slot][k] = e.drugged_current[k];
  slot = slot % 5 + 1;
  e.motionblur_flag = false;
}

// Whether this frame needs the scene on screen now kept apart from the one it
// draws: pixelate and warpspeed read it while the new one is drawn, and a
// ghost capture moves the slot the composition reads. Otherwise the scene and
// interface are each drawn over the target they were just shown from, and the
// second member of each pair is never made; a room change's cross-fade then
// captures the newest scene, the one the next frame shows.
bool secondsceneneeded() {
  const Reffects& e = mv.effects;
  return (e.pixelate_on && e.pixelate_level >= 1 && e.pixelate_level <= 3) || e.warpspeed_on ||
         e.motionblur_on || e.motionblur_flag;
}

void swapshown(Canvas& canvas) {
  canvas.swaptargets(mv.scenetarget, mv.scenetarget + 1);
  canvas.swaptargets(mv.overlaytarget, mv.overlaytarget + 1);
}

// Trades the names of the two members of each fx shape's pair the scene
// reads; called again, trades them back.
void swapshapes(Canvas& canvas) {
  if (!mv.fxshapesenabled || !Table<Rroom, 1, maxrooms>::valid(mv.currentroom)) return;
  const Rroom& room = mv.rooms[mv.currentroom];
  const DrawDevice& d = drawdevice();
  for (int k = 1; k <= 3; ++k) {
    const Rfxshape& shape = room.fxshape[k];
    if (!shape.active || (shape.style != 0 && shape.style != 1)) continue;
    const int first = shape.style == 0 ? d.shapetargets[k] : d.shapetargets2[k];
    if (first >= 0) canvas.swaptargets(first, first + 1);
  }
}

// A video over the whole window hides the composed frame, which is then not
// drawn.
bool videohides(const MainWindow& win) {
  return win.video && win.video->coverswindow(*win.canvas, mv.viewport);
}

// What follows the composition in the window: the video and the run's look at
// the picture.
void afterwindow(MainWindow& win) {
  if (win.video) win.video->draw(*win.canvas, mv.viewport);
  if (win.aftercompose) win.aftercompose(*win.canvas);
}

// The window: cleared first, so that what no step covers shows black. A
// plain picture is composed at game size first, so that the window-sized
// work is one scaled copy.
void windowpass(MainWindow& win) {
  Canvas& canvas = *win.canvas;
  // The video sees the sampling the composition would have left.
  const bool hidden = videohides(win);
  const int composed = !hidden && plainpicture() ? drawdevice().composetarget : -1;
  if (composed >= 0) composegamepicture(canvas, composed);
  canvas.beginwindow(opaqueblack, true);
  if (hidden)
    compositionfiltering(canvas);
  else
    composeframe(canvas, composed);
  afterwindow(win);
}

// A frame that can go straight onto the picture shown: a window that shows
// each frame's newest picture, in game with the room shown whole and still,
// no pass of the frame reading or changing the scene once it is drawn, and
// nothing in the composition changing the picture.
bool straightframe(const MainWindow& win) {
  const Reffects& e = mv.effects;
  return win.straightframes && mv.gamestate == GameState::ingame &&
         mv.fadestate == FadeState::voll && mv.slideoffset == TPoint{} && !secondsceneneeded() &&
         !heaton() && !e.underwater_on && plaincomposition() && !videohides(win);
}

// The scene and the interface drawn straight onto the picture shown: at the
// game's own size the window itself, at any other one game-size picture,
// then copied once into the window. The interface draws with the normal,
// additive and source-colour additive blends only, which give the same
// picture drawn over the scene as drawn into a target of their own composed
// over it. No target of the pairs is drawn.
void straightpasses(MainWindow& win) {
  Canvas& canvas = *win.canvas;
  fxshapepasses(canvas, mv.frameparity ^ 1);
  const TRect& v = mv.viewport;
  const bool gamesize = v == TRect{0, 0, mv.screenwidth, mv.screenheight};
  const int picture = gamesize ? -1 : drawdevice().composetarget;
  if (picture >= 0)
    canvas.begintarget(picture, 0, true);
  else
    canvas.beginwindow(opaqueblack, true);
  compositionfiltering(canvas);
  renderscene(canvas, false);
  renderoverlay(canvas);
  // The window is cleared to black: what lies beside the picture is the bars.
  if (picture >= 0) {
    canvas.beginwindow(opaqueblack, true);
    composeframe(canvas, picture);
  }
  afterwindow(win);
  drawdevice().shownkept = false;
  drawdevice().straightparity = mv.frameparity;
}

// The frame the pairs of targets show: this frame's passes into the members
// the next frame shows, and the window composed from the members shown.
void pairedpasses(MainWindow& win, bool loadingscreen) {
  Canvas& canvas = *win.canvas;
  int& latest = drawdevice().latestscene;
  const int p2 = mv.frameparity ^ 1;
  if (secondsceneneeded()) {
    renderpasses(canvas, loadingscreen);
    windowpass(win);
    latest = p2;
  } else {
    windowpass(win);
    // Drawn into the member shown, which then stays the one shown until the
    // frame ends: what the ticks read of it is the newest scene.
    swapshown(canvas);
    renderpasses(canvas, loadingscreen);
    swapshown(canvas);
    latest = mv.frameparity;
  }
}

void drawpasses(MainWindow& win) {
  Canvas& canvas = *win.canvas;
  const bool loadingscreen = framestatestep();
  int& latest = drawdevice().latestscene;
  FrameHold* hold = win.framehold;
  if (hold) {
    hold->beginframe();
    // The loading screen and the effects that keep a second scene change
    // every frame: drawn without comparing.
    if (loadingscreen || secondsceneneeded()) hold->redraw();
  }
  const int p2 = mv.frameparity ^ 1;
  if (!loadingscreen && straightframe(win)) {
    straightpasses(win);
    latest = mv.frameparity;
  } else {
    // The latest picture is the one shown; frames skipped without drawing and
    // frames drawn into the member shown leave it in either member.
    if (latest == p2) swapshown(canvas);
    keepshownframe(canvas);
    pairedpasses(win, loadingscreen);
  }
  // A frame whose window would show what it shows already is not presented;
  // its swaps and any pass that changed a target still reached the device.
  if (hold && !hold->endframe()) return;
  canvas.flush();
  if (win.form) win.form->present();
  win.redrawdue = false;
}

}  // namespace

void keepshownframe(Canvas& canvas) {
  DrawDevice& d = drawdevice();
  if (d.shownkept) return;
  d.shownkept = true;
  // Drawn once more for the frame now; only the monitor effect counts frames.
  // The fx shapes are those the picture shown read: once the frame after it
  // has begun, they are the members of the other parity (the ones of this
  // parity hold what that picture's frame drew for the next).
  const int monitorframe = mv.effects.monitor_frame;
  const bool othershapes = d.straightparity != mv.frameparity;
  canvas.begintarget(mv.scenetarget + mv.frameparity, 0, true);
  if (othershapes) swapshapes(canvas);
  renderscene(canvas, false);
  if (othershapes) swapshapes(canvas);
  mv.effects.monitor_frame = monitorframe;
  renderto(canvas, renderoverlay, mv.overlaytarget + mv.frameparity, true);
}

void renderpasses(Canvas& canvas, bool loadingscreen) {
  const int p2 = mv.frameparity ^ 1;
  fxshapepasses(canvas, p2);
  // A sliding room view draws over what the target held.
  const bool sliding = mv.slideoffset.x != 0 || mv.slideoffset.y != 0;
  canvas.begintarget(mv.scenetarget + p2, 0, !sliding);
  renderscene(canvas, loadingscreen);
  effectpasses(canvas, p2);
  captureghost(canvas);
  renderto(canvas, renderoverlay, mv.overlaytarget + p2, true);
}

void TimerEvent(MainWindow& win) {
  if (const int sig = terminationsignal()) terminatenow(win, sig);
  if (win.closed) return;
  if (!devicecreate(win)) return;
  if (win.device == DeviceState::fault) {
    if (!hv().devicefailshown) devicefailed(win);
    hv().devicefailshown = true;
    return;
  }
  if (!deviceconnect(win)) return;
  if (!mv.cutmode.jumpover) drawpasses(win);
  // Pictures not drawn for two seconds keep only their files' bytes until they are.
  imagelist().packwaiting(packafterframes);
  // Room changes, videos and packed pictures leave free pages inside the heap
  // that glibc keeps; every few seconds they go back (a millisecond or so).
  if (++win.framessincetrim >= trimafterframes) {
    win.framessincetrim = 0;
    returnfreememory();
  }
  win.timer.process();
  mv.frameparity ^= 1;
}

void logictick(MainWindow& win) {
  if (win.closed || (win.ticklimit >= 0 && win.logicticks >= win.ticklimit)) return;
  const bool wasingame = mv.gamestate == GameState::ingame;
  processtick();
  // The loader's buffers are gone once the game runs: their pages go back.
  if (!wasingame && mv.gamestate == GameState::ingame) returnfreememory();
  honourcloserequest(win);
  // Media that could not be read, said outside the console too: gathered until
  // a room is shown whole, so loading the game and its first room give one line.
  if (mv.gamestate == GameState::ingame && mv.fadestate == FadeState::voll) warnunreadablemembers();
  ++win.logicticks;
  if (win.aftertick) win.aftertick(win.logicticks);
}

void connecttimer(MainWindow& win) {
  win.timer.onprocess = [&win] { logictick(win); };
}

}  // namespace qv
