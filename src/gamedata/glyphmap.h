// Which glyph of a bitmap font shows a character: the font's character-set name
// chooses the code page its 224 glyphs were drawn for.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "gamedata/codepage.h"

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

// The glyphs of a text in a code page under a charset name, character by
// character. A character the text's code page leaves undefined is the space
// glyph; so is a character of two bytes that the font's charset lacks.
class GlyphTable {
 public:
  GlyphTable(int charset, const CodePage& text);

  // The glyph of a single byte (the space glyph for a lead byte).
  unsigned char operator[](unsigned char b) const { return bytes_[b]; }
  // The glyph of the character that begins at text[i], moving i past it.
  unsigned char next(std::string_view text, std::size_t& i) const {
    const auto b = static_cast<unsigned char>(text[i]);
    if (!text_->islead(b)) {
      ++i;
      return bytes_[b];
    }
    return glyphofpair(text, i);
  }

 private:
  unsigned char glyphofpair(std::string_view text, std::size_t& i) const;

  int charset_;
  const CodePage* text_;
  std::array<unsigned char, 256> bytes_{};
};
// Built once per pair, on first use. Throws std::invalid_argument for an
// unknown code page.
const GlyphTable& glyphtable(std::string_view charsetname, int textcodepage);
// For texts in the game's code page.
const GlyphTable& glyphtable(std::string_view charsetname);

}  // namespace qv
