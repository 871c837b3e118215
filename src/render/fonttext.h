// Measuring and drawing text in the game's bitmap fonts (1..99) and in the
// system font (100): single lines with an alignment, and speech blocks wrapped
// above a point and faded in and out. Texts are in the game's code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gamedata/basetypes.h"
#include "platform/canvas.h"

namespace qv {

inline constexpr int systemfontnumber = 100;
inline constexpr int maxspeechlines = 20;

// The font a number draws with: numbers outside 1..100 count as font 1.
int fontnumber(int font);

// Pixels the text advances. Characters whose glyph is below 32 (control
// characters) take no room.
int textwidth(std::string_view text, int font);
// The glyph cell height; for the system font, its sheet's cell height.
int patheight(int font);

// One line of text. colour is a stored colour (0x00BBGGRR), alpha 0..255,
// align 0 left, 1 centre, 2 right (x is that edge or the centre). Only the game
// fonts align; the system font always starts at x. A font whose cells have no
// size draws nothing, nor do glyphs whose cell lies beyond its bitmaps.
void drawtext(Canvas& canvas, std::string_view text, TColor colour, int font, double x, double y,
              int alpha, int align);

// A speech text broken into lines for a screen width: a line ends after the
// first space at which it has grown wider than a third of the screen. At most
// maxspeechlines lines; the text beyond them is dropped.
std::vector<std::string> speechlines(std::string_view text, int font, int screenwidth);

// The speech block with x its horizontal centre and y its bottom, kept on the
// screen and following the flip and mirror effects; fade counts from 0 up to
// the font's fading, the ticks it takes to fade in.
void drawspeech(Canvas& canvas, std::string_view text, int x, int y, TColor colour, int font,
                int fade);

}  // namespace qv
