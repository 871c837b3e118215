// Measuring text in the game's bitmap fonts (1..99) and in the system font
// (100), and breaking speech into lines. Texts are in the game's code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// A speech text broken into lines for a screen width: a line ends after the
// first space at which it has grown wider than a third of the screen. At most
// maxspeechlines lines; the text beyond them is dropped.
std::vector<std::string> speechlines(std::string_view text, int font, int screenwidth);

}  // namespace qv
