// Which glyph of a bitmap font shows a character: the font's character-set name
// chooses the code page its 224 glyphs were drawn for.
#pragma once

#include <array>
#include <string_view>

namespace qv {

// The glyph byte of a UTF-16 character under a font's charset name (compared
// exactly, case included). A character the charset lacks, and every character
// of an unknown charset, is the space glyph 32; "westerneurope" takes the
// character's low byte.
unsigned char glyphcode(std::string_view charsetname, char16_t code);

// The character sets of the game's fonts by number, 0 "westerneurope" to 9
// "japanese"; a number outside 0..9 is "westerneurope".
std::string_view charsetname(int charset);
// The code page a character set's glyphs were drawn for: 1252 for
// "westerneurope" (its glyphs are the characters' low bytes) and for a number
// outside 0..9.
int charsetcodepage(int charset);

// The glyph of each byte of a text in a code page under a charset name. A byte
// the text's code page leaves undefined is the space glyph.
using GlyphTable = std::array<unsigned char, 256>;
// Built once per pair, on first use. Throws std::invalid_argument for an
// unknown code page.
const GlyphTable& glyphtable(std::string_view charsetname, int textcodepage);
// For texts in the game's code page.
const GlyphTable& glyphtable(std::string_view charsetname);

}  // namespace qv
