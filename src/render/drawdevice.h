// The canvas the drawing routines go through and the render targets they read,
// set by the host once its device objects exist. Until then the canvas is one
// that draws nothing and the targets are -1 (nothing is drawn from them).
#pragma once

#include "gamedata/tables.h"
#include "platform/canvas.h"

namespace qv {

struct DrawDevice {
  // First member of each fx shape's pair of targets: the floor-reflection pass
  // (style 0) and the wall-mirror pass (style 1); + frameparity picks the member.
  Arr<int, 1, 3> shapetargets;
  Arr<int, 1, 3> shapetargets2;
  // The member of the scene and interface pairs drawn last (-1: none yet).
  int latestscene = -1;
  // The scene with the interface over it at game size, for one scaled copy
  // into the window.
  int composetarget = -1;
  // The members shown of the scene and interface pairs hold the newest frame's
  // scene and interface; not after a frame drawn straight onto the picture
  // shown, which left them as an older frame drew them.
  bool shownkept = true;
  // The frame parity of the last frame drawn straight: its scene read the fx
  // shapes' members of that parity.
  int straightparity = 0;
  DrawDevice() {
    shapetargets.fill(-1);
    shapetargets2.fill(-1);
  }
};

// The one canvas all drawing goes through.
Canvas& drawcanvas();
// nullptr goes back to the canvas that draws nothing. The canvas must outlive its use.
void setdrawcanvas(Canvas* canvas);

// Draws into canvas for as long as it lives, then goes back to the canvas before:
// a pass that is handed its canvas binds it around the routines it calls.
class DrawCanvasScope {
 public:
  explicit DrawCanvasScope(Canvas& canvas) : previous_(&drawcanvas()) { setdrawcanvas(&canvas); }
  ~DrawCanvasScope() { setdrawcanvas(previous_); }
  DrawCanvasScope(const DrawCanvasScope&) = delete;
  DrawCanvasScope& operator=(const DrawCanvasScope&) = delete;

 private:
  Canvas* previous_;
};

DrawDevice& drawdevice();

}  // namespace qv
