// Glyph mapping by charset name, through the code-page tables.
#include "gamedata/glyphmap.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace qv {

namespace {

struct Charset {
  std::string_view name;
  int codepage;  // 0: the character's low byte
};

// By number: the font lines name a font's character set by its place here.
constexpr Charset charsets[] = {
    {"westerneurope", 0}, {"easteurope", 1250}, {"cyrillic", 1251}, {"greek", 1253},
    {"turkish", 1254},    {"hebrew", 1255},     {"arabic", 1256},   {"baltic", 1257},
    {"vietnamese", 1258}, {"japanese", 932},
};
// One past the last entry. charsetindex returns it for a name that matches no entry, and glyphof
// turns it into the space glyph.
constexpr int unknowncharset = static_cast<int>(std::size(charsets));

int charsetindex(std::string_view name) {
  for (int i = 0; i < unknowncharset; ++i)
    if (charsets[i].name == name) return i;
  return unknowncharset;
}

// Maps a character to a glyph byte. An unknown charset or nochar gives 32. A page-0 charset takes
// the low byte. Any other charset converts the character back into its own code page, so
// "cyrillic" goes through 1251, and a character that page cannot encode (tobyte below zero) is
// also 32.
unsigned char glyphof(int charset, char32_t code) {
  if (charset == unknowncharset || code == nochar) return 32;
  if (charsets[charset].codepage == 0) return static_cast<unsigned char>(code & 0xFF);
  int b = codepage(charsets[charset].codepage).tobyte(code);
  return b < 0 ? 32 : static_cast<unsigned char>(b);
}

}  // namespace

// Each of the 256 single bytes is decoded once in the text's code page and mapped to its glyph, so
// next needs only a table read for them.
GlyphTable::GlyphTable(int charset, const CodePage& text) : charset_(charset), text_(&text) {
  for (int b = 0; b < 256; ++b)
    bytes_[static_cast<std::size_t>(b)] = glyphof(charset, text.tochar(static_cast<unsigned char>(b)));
}

// Two-byte characters skip the table: the text code page's next decodes the pair and moves i past
// it, then glyphof maps the character.
unsigned char GlyphTable::glyphofpair(std::string_view text, std::size_t& i) const {
  return glyphof(charset_, text_->next(text, i));
}

std::string_view charsetname(int charset) {
  return charset >= 0 && charset < unknowncharset ? charsets[charset].name : charsets[0].name;
}

int charsetcodepage(int charset) {
  // Page 0 marks glyphs as low bytes, not a real code page, so callers get defaultcodepage for it
  // and for numbers outside the table.
  const int page = charset >= 0 && charset < unknowncharset ? charsets[charset].codepage : 0;
  return page == 0 ? defaultcodepage : page;
}

unsigned char glyphcode(std::string_view charsetname, char16_t code) {
  return glyphof(charsetindex(charsetname), code);
}

const GlyphTable& glyphtable(std::string_view charsetname, int textcodepage) {
  static std::mutex lock;
  static std::map<std::pair<int, int>, std::unique_ptr<GlyphTable>> tables;
  // Different unknown names all resolve to the same index, so they share one cached table per code
  // page.
  const int charset = charsetindex(charsetname);
  // The code page is looked up before the lock is taken, so an unknown page throws before any map
  // entry is created.
  const CodePage& text = codepage(textcodepage);
  std::lock_guard<std::mutex> guard(lock);
  // operator[] inserts an empty pointer on first use. It is filled while the lock is still held,
  // and no entry is ever removed, so the returned references stay valid.
  auto& table = tables[{charset, textcodepage}];
  if (!table) table = std::make_unique<GlyphTable>(charset, text);
  return *table;
}

const GlyphTable& glyphtable(std::string_view charsetname) {
  return glyphtable(charsetname, gamecodepage());
}

}  // namespace qv
