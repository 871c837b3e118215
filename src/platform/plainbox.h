// A message box of the program's own: a small window with an OpenGL canvas
// showing a caption, the text and an OK button, for when the system's boxes
// cannot be shown. It closes on Enter, Esc, a click, the window's close button
// or the wake of a termination signal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/imagelist.h"

namespace qv {

// The font the box writes with, in window pixels. Texts are UTF-8.
class PlainBoxFont {
 public:
  virtual ~PlainBoxFont() = default;
  virtual double width(std::string_view text) const = 0;
  virtual int lineheight() const = 0;
  // The text with its top left at (x, y).
  virtual void draw(Canvas& canvas, std::string_view text, double x, double y,
                    std::uint32_t colour) const = 0;
};

// The program's tiny font, each font pixel two window pixels.
const PlainBoxFont& tinyboxfont();

struct PlainBoxOptions {
  // Called each time the box has been drawn, before it is shown; what it reads
  // of the canvas is the box as shown. Tests read the picture here and send
  // the event that closes the box.
  std::function<void(Canvas&)> drawn;
};

// The lines the text is laid out in: its own lines, broken at blanks (a word
// too long for a line is cut) so that none is wider than maxwidth.
std::vector<std::string> plainboxlines(std::string_view text, const PlainBoxFont& font,
                                       double maxwidth);

// Shows the box until it is closed. images is the list the font's images are
// in (the canvas reads them from it). False, with the reason in error, when
// the window cannot be opened. The OpenGL context current before is current
// again afterwards.
bool showplainbox(const std::string& caption, const std::string& text, ImageList& images,
                  const PlainBoxFont& font, std::string& error, const PlainBoxOptions& options = {});

}  // namespace qv
