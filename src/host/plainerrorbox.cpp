// The fallback message box and the system font it writes with.
#include "host/plainerrorbox.h"

#include <cstdio>
#include <string>

#include "gamedata/codepage.h"
#include "gamedata/folders.h"
#include "gamedata/systemfont.h"
#include "platform/os.h"
#include "platform/plainbox.h"

namespace qv {

namespace {

// The system font of the data folder, read into the box's own image list.
class SystemBoxFont final : public PlainBoxFont {
 public:
  // False when the data folder's font files cannot be read; the reason is dropped, since the
  // caller falls back to the tiny font.
  bool load(ImageList& images) {
    std::string why;
    return font_.load(joinpath(datafolder(), "font.png"), joinpath(datafolder(), "font.xml"),
                      images, why);
  }
  double width(std::string_view text) const override { return font_.textwidth(fromutf8(text)); }
  // Four pixels more than a cell, matched by the two-pixel shift in draw, leaves two pixels above
  // and below each line of text.
  int lineheight() const override { return font_.cellheight() + 4; }
  void draw(Canvas& canvas, std::string_view text, double x, double y,
            std::uint32_t colour) const override {
    font_.textout(canvas, fromutf8(text), x, y + 2, 1.0, colour, colour, 1.0);
  }

 private:
  SystemFont font_;
};

// The image list is declared before the font that loads into it, so it outlives the font and the
// box; a box that fails is reported on standard error.
void showplainerror(MessageKind, const std::string& caption, const std::string& text) {
  ImageList images;
  SystemBoxFont system;
  // The cast gives both branches of the conditional the same base type, so font binds to either
  // font object.
  const PlainBoxFont& font = system.load(images) ? static_cast<const PlainBoxFont&>(system)
                                                 : tinyboxfont();
  std::string error;
  if (!showplainbox(caption, text, images, font, error))
    std::fprintf(stderr, "player: no box could show the message either: %s\n", error.c_str());
}

}  // namespace

// From here on, showmessage uses this box whenever the system's cannot be shown.
void useplainerrorbox() { setmessageboxfallback(showplainerror); }

}  // namespace qv
