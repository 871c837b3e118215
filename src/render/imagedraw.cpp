// Images and render targets drawn through the drawing canvas.
#include "render/imagedraw.h"

#include "gamedata/drawmath.h"
#include "gamedata/mainvars.h"
#include "platform/quads.h"
#include "render/drawdevice.h"

namespace qv {

const Rimg* imageslot(int slot) {
  // A slot outside the table gives nullptr, and so does an entry whose id is -1.
  if (!mv.imagetable.valid(slot)) return nullptr;
  const Rimg& image = mv.imagetable[slot];
  return image.id == -1 ? nullptr : &image;
}

void drawimagepart(const Rimg& image, const Quad& source, const Quad& dest,
                   std::uint32_t colour, int blend) {
  Canvas& canvas = drawcanvas();
  // The texture and its source corners are chosen first; texmap then maps that texture onto dest.
  canvas.useimage(image.id, source);
  canvas.texmap(dest, colors4(colour), blend);
}

void drawimage(const Rimg& image, const Quad& dest, std::uint32_t colour, int blend) {
  drawimagepart(image, rectquad(0, 0, image.width, image.height), dest, colour, blend);
}

void drawimageslot(int slot, const Quad& dest, std::uint32_t colour, int blend) {
  if (const Rimg* image = imageslot(slot)) drawimage(*image, dest, colour, blend);
}

void drawtargetfullscreen(int target, std::uint32_t alpha) {
  // A negative target draws nothing.
  if (target < 0) return;
  Canvas& canvas = drawcanvas();
  const Quad screen = rectquad(0, 0, mv.screenwidth, mv.screenheight);
  canvas.usetarget(target, screen);
  // The colour has every RGB channel at full, so the target keeps its own colours and only the
  // alpha changes.
  canvas.texmap(screen, colors4(alphacolor(alpha) | 0xFFFFFFu), beNormal);
}

}  // namespace qv
