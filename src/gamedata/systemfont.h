// The system font (font number 100 of the text routines, and the developer
// overlays' font): one glyph sheet, data/font.png, described by data/font.xml.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"
#include "platform/imagelist.h"

namespace qv {

// Where a glyph lies in the sheet (its drawn part) and how far the pen moves
// after it.
struct SystemGlyph {
  int x = 0, y = 0, width = 0, height = 0;
  int advance = 0;
};

// font.xml: <font cellwidth=".." cellheight=".."> holding one
// <glyph code=".." x=".." y=".." width=".." height=".." advance=".."/> per
// glyph, code being the Unicode character. Texts are in the game's code page.
class SystemFont {
 public:
  // Reads the description and loads the sheet into the image list under the
  // name "systemfont". False, with the reason in error, when either cannot be
  // read; the font is then not loaded.
  bool load(const std::string& imagefile, const std::string& xmlfile, ImageList& images,
            std::string& error);
  // The description from text, over an image already in the list.
  bool loaddescription(std::string_view xml, int image, std::string& error);
  void unload();

  bool loaded() const { return image_ >= 0; }
  // The sheet's image-list id, -1 when not loaded.
  int image() const { return image_; }
  int cellheight() const { return cellheight_; }

  // nullptr for a character the font has no glyph for.
  const SystemGlyph* glyph(char32_t c) const;
  // Sum of the advances; characters without a glyph take no room.
  double textwidth(std::string_view text, double scale = 1.0) const;
  // The text with its left edge at x and its cells' tops at y, scaled; the
  // colours (ARGB) run from top to bottom of each glyph, their alphas scaled by
  // alpha (0..1). Given shown, the part of the canvas that is seen, glyphs
  // wholly outside it are left out.
  void textout(Canvas& canvas, std::string_view text, double x, double y, double scale,
               std::uint32_t top, std::uint32_t bottom, double alpha,
               const TRect* shown = nullptr) const;

 private:
  // The glyph of each byte in the game's code page, -1 for none.
  const std::array<int, 256>& bytes() const;
  // The glyph of the character that begins at text[i], moving i past it; -1
  // for none.
  int glyphat(const std::array<int, 256>& map, std::string_view text, std::size_t& i) const;

  int image_ = -1;
  int cellheight_ = 0;
  std::vector<SystemGlyph> glyphs_;
  std::unordered_map<char32_t, int> bychar_;
  mutable std::array<int, 256> bytes_{};
  mutable int bytescodepage_ = 0;
};

// The program's system font.
SystemFont& systemfont();

}  // namespace qv
