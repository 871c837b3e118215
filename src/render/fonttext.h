// Drawing text in the game's bitmap fonts (1..99) and in the system font
// (100), measured by gamedata/textmetrics: single lines with an alignment, and speech blocks wrapped
// above a point and faded in and out. Texts are in the game's code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gamedata/basetypes.h"
#include "gamedata/textmetrics.h"
#include "platform/canvas.h"

namespace qv {

// One line of text. colour is a stored colour (0x00BBGGRR), alpha 0..255,
// align 0 left, 1 centre, 2 right (x is that edge or the centre). Only the game
// fonts align; the system font always starts at x. A font whose cells have no
// size draws nothing, nor do glyphs whose cell lies beyond its bitmaps.
void drawtext(Canvas& canvas, std::string_view text, TColor colour, int font, double x, double y,
              int alpha, int align);

// The speech block with x its horizontal centre and y its bottom, kept on the
// screen and following the flip and mirror effects; fade counts from 0 up to
// the font's fading, the ticks it takes to fade in.
void drawspeech(Canvas& canvas, std::string_view text, int x, int y, TColor colour, int font,
                int fade);

}  // namespace qv
