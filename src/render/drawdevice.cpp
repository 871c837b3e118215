// The drawing canvas and the render targets of the renderer.
#include "render/drawdevice.h"

#include "platform/nullcanvas.h"

namespace qv {

namespace {
NullCanvas nocanvas;
Canvas* current = &nocanvas;
}  // namespace

Canvas& drawcanvas() { return *current; }

void setdrawcanvas(Canvas* canvas) { current = canvas ? canvas : &nocanvas; }

DrawDevice& drawdevice() {
  static DrawDevice device;
  return device;
}

}  // namespace qv
