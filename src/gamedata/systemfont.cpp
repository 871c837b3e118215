// Reading font.xml with pugixml, and measuring and drawing with the sheet.
#include "gamedata/systemfont.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "gamedata/codepage.h"
#include "gamedata/errors.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gamedata/wholefile.h"

namespace qv {

namespace {

// A whole decimal attribute; false when it is missing or not a number.
bool intattr(const pugi::xml_node& node, const char* name, long& value) {
  const char* text = node.attribute(name).value();
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, value);
  // A missing attribute reads as an empty string, which the first test rejects; requiring ptr ==
  // end rejects trailing text, so "12px" fails.
  return *text && ec == std::errc() && ptr == end;
}

bool readglyph(const pugi::xml_node& node, long& code, SystemGlyph& g) {
  long x, y, w, h, advance;
  if (!intattr(node, "code", code) || !intattr(node, "x", x) || !intattr(node, "y", y) ||
      !intattr(node, "width", w) || !intattr(node, "height", h) ||
      !intattr(node, "advance", advance))
    return false;
  // Bounding every coordinate, size and advance to 0..65536, and the code to 0..0x10FFFF (the
  // highest Unicode code point), keeps the later casts to int exact.
  constexpr long most = 1 << 16;  // no sheet is larger
  auto within = [](long v) { return v >= 0 && v <= most; };
  if (code < 0 || code > 0x10FFFF || !within(x) || !within(y) || !within(w) || !within(h) ||
      !within(advance))
    return false;
  g = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h),
       static_cast<int>(advance)};
  return true;
}

// Only the alpha byte changes. For example, 0xFF112233 with alpha 0.5 gives 127.5, which rounds
// half to even to 128, so the result is 0x80112233.
std::uint32_t withalpha(std::uint32_t argb, double alpha) {
  double a = static_cast<double>(argb >> 24) * alpha;
  a = a >= 0 ? std::min(a, 255.0) : 0.0;  // NaN too
  return (argb & 0x00FFFFFFu) | static_cast<std::uint32_t>(roundhalfeven(a)) << 24;
}

}  // namespace

bool SystemFont::load(const std::string& imagefile, const std::string& xmlfile,
                      ImageList& images, std::string& error) {
  // Unloading first means any failure below leaves the font not loaded.
  unload();
  std::string text;
  try {
    text = readwholefile(xmlfile);
  } catch (const InOutError& e) {
    error = e.what();
    return false;
  }
  // The sheet is added before the description is parsed. If parsing fails, the sheet is removed
  // again and the XML file's name is put before the parser's reason.
  int image = images.addfromfile(imagefile, "systemfont", false, error);
  if (image < 0) return false;
  if (!loaddescription(text, image, error)) {
    images.remove(image);
    error = xmlfile + ": " + error;
    return false;
  }
  return true;
}

bool SystemFont::loaddescription(std::string_view xml, int image, std::string& error) {
  // loaddescription can be called on its own, so it clears any earlier glyphs itself.
  unload();
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    error = parsed.description();
    return false;
  }
  pugi::xml_node font = doc.child("font");
  long cellheight = 0;
  if (!font || !intattr(font, "cellheight", cellheight) || cellheight <= 0 ||
      cellheight > 1 << 16) {
    error = "no <font> element with a cell height";
    return false;
  }
  int unreadable = 0;
  for (pugi::xml_node node : font.children("glyph")) {
    long code = 0;
    SystemGlyph g;
    if (!readglyph(node, code, g)) {
      ++unreadable;
      continue;
    }
    // A repeated code fails the emplace, so the first glyph for a character is kept. A stored
    // index is always the position of its glyph in glyphs_.
    if (bychar_.emplace(static_cast<char32_t>(code), static_cast<int>(glyphs_.size())).second)
      glyphs_.push_back(g);
  }
  if (unreadable)
    logengine("System font: " + inttostr(unreadable) + " unreadable glyph entries left out");
  // image_ is set last: loaded() tests it, so the font counts as loaded only after the whole
  // description was read.
  cellheight_ = static_cast<int>(cellheight);
  image_ = image;
  // Marks the byte map as built for no code page, since it indexes the old glyph set.
  bytescodepage_ = 0;
  return true;
}

void SystemFont::unload() {
  image_ = -1;
  cellheight_ = 0;
  glyphs_.clear();
  bychar_.clear();
  bytescodepage_ = 0;
}

const SystemGlyph* SystemFont::glyph(char32_t c) const {
  auto it = bychar_.find(c);
  return it == bychar_.end() ? nullptr : &glyphs_[static_cast<std::size_t>(it->second)];
}

const std::array<int, 256>& SystemFont::bytes() const {
  int cp = gamecodepage();
  // The map is built lazily and rebuilt whenever the game's code page changes. The mutable members
  // let this happen in a const call.
  if (bytescodepage_ != cp) {
    const CodePage& page = codepage(cp);
    for (int b = 0; b < 256; ++b) {
      auto it = bychar_.find(page.tochar(static_cast<unsigned char>(b)));
      bytes_[static_cast<std::size_t>(b)] = it == bychar_.end() ? -1 : it->second;
    }
    bytescodepage_ = cp;
  }
  return bytes_;
}

int SystemFont::glyphat(const std::array<int, 256>& map, std::string_view text,
                        std::size_t& i) const {
  const CodePage& page = codepage(gamecodepage());
  const auto b = static_cast<unsigned char>(text[i]);
  // A single-byte character is looked up in the byte map. A lead byte starts a multibyte
  // character: page.next reads all of it, moving i past it, and the glyph is found by that
  // character.
  if (!page.islead(b)) {
    ++i;
    return map[b];
  }
  auto it = bychar_.find(page.next(text, i));
  return it == bychar_.end() ? -1 : it->second;
}

double SystemFont::textwidth(std::string_view text, double scale) const {
  if (!loaded()) return 0;
  const auto& map = bytes();
  // Each advance may be up to 65536, so a long text can exceed an int's range.
  long long w = 0;
  for (std::size_t i = 0; i < text.size();)
    if (int g = glyphat(map, text, i); g >= 0) w += glyphs_[static_cast<std::size_t>(g)].advance;
  return static_cast<double>(w) * scale;
}

void SystemFont::textout(Canvas& canvas, std::string_view text, double x, double y, double scale,
                         std::uint32_t top, std::uint32_t bottom, double alpha,
                         const TRect* shown) const {
  if (!loaded()) return;
  const auto& map = bytes();
  const std::uint32_t t = withalpha(top, alpha), b = withalpha(bottom, alpha);
  const Colors4 colors = {t, t, b, b};
  for (std::size_t i = 0; i < text.size();) {
    const int index = glyphat(map, text, i);
    // i has already moved past a character without a glyph; it draws nothing and the pen does not
    // move.
    if (index < 0) continue;
    const SystemGlyph& g = glyphs_[static_cast<std::size_t>(index)];
    const double w = g.width * scale, h = g.height * scale;
    // A glyph with no area, or one culled against shown, still advances the pen. The sheet
    // rectangle is in unscaled sheet pixels and the target in scaled canvas units.
    if (g.width > 0 && g.height > 0 && !(shown && boxoutside(*shown, x, y, w, h))) {
      canvas.useimage(image_, boundsquad(g.x, g.y, g.width, g.height));
      canvas.texmap(boundsquad(x, y, w, h), colors, beNormal);
    }
    x += g.advance * scale;
  }
}

SystemFont& systemfont() {
  // A function-local static: it is created on the first call and shared by every later caller.
  static SystemFont font;
  return font;
}

}  // namespace qv
