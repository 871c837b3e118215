// A tiny bitmap font of the program's own, 5 x 7 pixels a glyph and a row
// below for descenders: the printable ASCII characters (letters of both cases,
// digits, punctuation), for writing when no font file can be read.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/canvas.h"

namespace qv {

constexpr int tinyglyphwidth = 5, tinyglyphheight = 8;
// The pen moves this far after a glyph (one blank column), in font pixels.
constexpr int tinyadvance = tinyglyphwidth + 1;

// The rows of a glyph, top first (capitals and digits fill the first 7); bit 4
// is the left column. A character the font has none for gets the one of '?'.
const std::array<std::uint8_t, tinyglyphheight>& tinyglyph(char c);

// Width of a text in window pixels, each font pixel scale pixels wide.
double tinytextwidth(std::string_view text, int scale);
// The text with its top left at (x, y), each set font pixel a filled square.
void tinytextout(Canvas& canvas, std::string_view text, double x, double y, int scale,
                 std::uint32_t colour);

}  // namespace qv
