// The program's own message box: laid out once, drawn on every exposure, and
// waiting for the key, click or close that ends it.
#include "platform/plainbox.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/glcanvas.h"
#include "platform/glwindow.h"
#include "platform/tinyfont.h"
#include "platform/windowevents.h"

namespace qv {

namespace {

// Space in window pixels around the text and below the button, and padding on each side of "OK"
// inside the button.
constexpr int margin = 16;
// Lines are wrapped so that none is wider than this many window pixels.
constexpr double maxtextwidth = 560;
// Colours in the canvas's ARGB form (0xAARRGGBB), each with full alpha.
constexpr std::uint32_t background = 0xFFF0F0F0u, ink = 0xFF202020u, buttonframe = 0xFF707070u;
constexpr int tinyscale = 2;

// Each line is the glyph height at double scale plus 6 pixels; draw moves the text 3 pixels down
// so half of that space lies above the glyphs.
class TinyBoxFont final : public PlainBoxFont {
 public:
  double width(std::string_view text) const override { return tinytextwidth(text, tinyscale); }
  int lineheight() const override { return tinyglyphheight * tinyscale + 6; }
  void draw(Canvas& canvas, std::string_view text, double x, double y,
            std::uint32_t colour) const override {
    tinytextout(canvas, text, x, y + 3, tinyscale, colour);
  }
};

// The longest start of word (whole UTF-8 characters, at least one) that fits.
std::size_t fittingprefix(std::string_view word, const PlainBoxFont& font, double maxwidth) {
  std::size_t best = 0;
  for (std::size_t n = 1; n <= word.size(); ++n) {
    // A cut where the next byte is a UTF-8 continuation byte (10xxxxxx) would split a character,
    // so that length is skipped.
    if (n < word.size() && (static_cast<unsigned char>(word[n]) & 0xC0) == 0x80) continue;
    // The first whole character is kept even when it alone is wider than maxwidth. The result is
    // then never 0 for a non-empty word, so the caller's cutting loop always makes progress.
    if (best > 0 && font.width(word.substr(0, n)) > maxwidth) break;
    best = n;
  }
  return best;
}

// Sizes and the button's rectangle in window pixels, measured from the window's top left.
struct Layout {
  std::vector<std::string> lines;
  int width = 0, height = 0;
  int buttonleft = 0, buttontop = 0, buttonwidth = 0, buttonheight = 0;
};

Layout layout(const std::string& text, const PlainBoxFont& font) {
  Layout l;
  l.lines = plainboxlines(text, font, maxtextwidth);
  double widest = 0;
  for (const std::string& line : l.lines) widest = std::max(widest, font.width(line));
  const int lh = font.lineheight();
  l.buttonwidth = static_cast<int>(std::ceil(font.width("OK"))) + 2 * margin;
  l.buttonheight = lh + 8;
  // The box is at least 200 pixels wide inside its margins. For example, text 120 wide with a
  // narrower button gives 200 + 32 = 232.
  l.width = std::max({static_cast<int>(std::ceil(widest)), l.buttonwidth, 200}) + 2 * margin;
  // plainboxlines returns at least one line, even for empty text, so the text always takes at
  // least one line height.
  const int textheight = static_cast<int>(l.lines.size()) * lh;
  l.buttonleft = (l.width - l.buttonwidth) / 2;
  l.buttontop = margin + textheight + margin;
  l.height = l.buttontop + l.buttonheight + margin;
  return l;
}

void draw(Canvas& canvas, const Layout& l, const PlainBoxFont& font) {
  canvas.beginwindow(background, true);
  const int lh = font.lineheight();
  for (std::size_t i = 0; i < l.lines.size(); ++i)
    font.draw(canvas, l.lines[i], margin, margin + static_cast<double>(i) * lh, ink);
  const auto left = static_cast<float>(l.buttonleft), top = static_cast<float>(l.buttontop);
  canvas.framerect(left, top, static_cast<float>(l.buttonwidth),
                   static_cast<float>(l.buttonheight), colors4(buttonframe), beNormal);
  // The label is centred across the button; top + 4 is half of the 8 pixels the button is taller
  // than a line.
  font.draw(canvas, "OK", l.buttonleft + (l.buttonwidth - font.width("OK")) / 2, top + 4, ink);
  canvas.flush();
}

bool closes(const SDL_Event& e, Uint32 window) {
  // Tested before the switch because the kind comes from a function call and cannot be a case
  // label.
  if (e.type == wakeeventkind()) return true;  // a termination signal
  switch (e.type) {
    case SDL_QUIT:
      return true;
    case SDL_KEYDOWN:
      return e.key.windowID == window &&
             (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
              e.key.keysym.sym == SDLK_ESCAPE);
    case SDL_MOUSEBUTTONUP:
      // A release of any mouse button anywhere in this window closes the box, not only a click on
      // OK.
      return e.button.windowID == window;
    case SDL_WINDOWEVENT:
      return e.window.windowID == window && e.window.event == SDL_WINDOWEVENT_CLOSE;
    default:
      return false;
  }
}

bool redraws(const SDL_Event& e, Uint32 window) {
  return e.type == SDL_WINDOWEVENT && e.window.windowID == window &&
         e.window.event == SDL_WINDOWEVENT_EXPOSED;
}

}  // namespace

const PlainBoxFont& tinyboxfont() {
  // One font object, built on the first call and shared by every later call.
  static const TinyBoxFont font;
  return font;
}

std::vector<std::string> plainboxlines(std::string_view text, const PlainBoxFont& font,
                                       double maxwidth) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // The condition uses <= so text ending in a newline gets a final empty line, and empty text
  // gives one empty line.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(at, end - at);
    // A CR before the newline is dropped, so CRLF text wraps like LF text.
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    std::string line;
    std::size_t w = 0;
    while (w < paragraph.size()) {
      // Each single blank ends a word. Two blanks in a row give an empty word, which still adds a
      // blank to the line, so runs of blanks are kept.
      const std::size_t space = std::min(paragraph.find(' ', w), paragraph.size());
      std::string_view word = paragraph.substr(w, space - w);
      w = space + 1;
      const std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (font.width(joined) <= maxwidth) {
        line = joined;
        continue;
      }
      if (!line.empty()) lines.push_back(line);
      line.clear();
      // A word wider than a whole line is cut into pieces that each fit, each piece its own line.
      // The rest that fits starts the next line.
      while (!word.empty() && font.width(word) > maxwidth) {
        const std::size_t n = fittingprefix(word, font, maxwidth);
        lines.emplace_back(word.substr(0, n));
        word.remove_prefix(n);
      }
      line = std::string(word);
    }
    // Pushed even when empty, so a blank paragraph keeps its line.
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

bool showplainbox(const std::string& caption, const std::string& text, ImageList& images,
                  const PlainBoxFont& font, std::string& error, const PlainBoxOptions& options) {
  // The caller's current OpenGL window and context are saved here and made current again once the
  // box's window is gone.
  SDL_Window* previouswindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previouscontext = SDL_GL_GetCurrentContext();
  const Layout l = layout(text, font);
  bool shown = false;
  {
    GlWindowOptions wo;
    wo.title = caption;
    wo.width = l.width;
    wo.height = l.height;
    std::unique_ptr<GlWindow> window = GlWindow::open(wo, error);
    // A canvas is made only when the window opened; whichever step fails fills error, and shown
    // stays false.
    std::unique_ptr<GlCanvas> canvas =
        window ? GlCanvas::create(images, window->drawablewidth(), window->drawableheight(), error)
               : nullptr;
    if (canvas) {
      shown = true;
      const Uint32 id = SDL_GetWindowID(window->sdlwindow());
      SDL_RaiseWindow(window->sdlwindow());
      bool dirty = true;
      for (;;) {
        if (dirty) {
          draw(*canvas, l, font);
          if (options.drawn) options.drawn(*canvas);
          window->present();
          dirty = false;
        }
        SDL_Event e;
        // On a 250 ms timeout nothing is redrawn, because dirty is still false.
        if (!SDL_WaitEventTimeout(&e, 250)) continue;
        if (closes(e, id)) break;
        // Only an exposure of this window asks for a new picture; every other event leaves the box
        // as drawn.
        dirty = redraws(e, id);
      }
    }
  }
  if (previouswindow && previouscontext) SDL_GL_MakeCurrent(previouswindow, previouscontext);
  return shown;
}

}  // namespace qv
