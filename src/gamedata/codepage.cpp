// Code-page tables built from glibc's iconv converters, one byte (or one pair)
// at a time, so that only what a code page defines is ever mapped (no best fit).
#include "gamedata/codepage.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace qv {

namespace {

// Only these code pages can be built. Any other number makes knownindex return knowncount, which
// every caller treats as unknown.
constexpr int knownnumbers[] = {874, 932, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
constexpr std::size_t knowncount = std::size(knownnumbers);

// std::find returns the end for a number not in the list, which becomes knowncount.
std::size_t knownindex(int number) {
  auto it = std::find(std::begin(knownnumbers), std::end(knownnumbers), number);
  return static_cast<std::size_t>(it - std::begin(knownnumbers));
}

// Owns one iconv descriptor. Copying is deleted so the descriptor is closed exactly once.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("the C library has no converter from " + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The whole input converted, or false when the converter refuses any of it.
  // The converters of 1255 and 1258 hold a letter back until they know no
  // combining mark follows, so the state is flushed at the end.
  bool convert(std::string_view in, std::string& out) {
    // Resets the conversion state, so a shift left by an earlier failed call cannot affect this
    // input.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Callers here pass one byte, one pair or one character. Output that does not fit makes iconv
    // fail, and that gives false.
    char buffer[64];
    char* src = const_cast<char*>(in.data());
    std::size_t srcleft = in.size();
    char* dst = buffer;
    std::size_t dstleft = sizeof buffer;
    // Leftover input counts as a refusal, just as an error return does.
    if (iconv(cd_, &src, &srcleft, &dst, &dstleft) == static_cast<std::size_t>(-1) || srcleft)
      return false;
    // The flush writes any letter the converter held back while waiting for a combining mark.
    if (iconv(cd_, nullptr, nullptr, &dst, &dstleft) == static_cast<std::size_t>(-1)) return false;
    out.assign(buffer, static_cast<std::size_t>(dst - buffer));
    return true;
  }

 private:
  iconv_t cd_;
};

std::string iconvname(int number) { return "CP" + std::to_string(number); }

// Reads four little-endian bytes, for example 41 00 00 00 gives U+0041. Callers here pass exactly
// four bytes: they check out.size() == 4 first or build the bytes with toutf32le.
char32_t fromutf32le(std::string_view s) {
  char32_t c = 0;
  for (int i = 3; i >= 0; --i)
    c = c << 8 | static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
  return c;
}

std::string toutf32le(char32_t c) {
  std::string s(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) s[i] = static_cast<char>(c >> (8 * i) & 0xFF);
  return s;
}

// The next character of UTF-8 text from position i, which it moves past; nochar
// (one byte consumed) for a malformed, overlong or surrogate sequence.
char32_t nextutf8(std::string_view s, std::size_t& i) {
  // Example: C3 A9 has lead C3, so more = 1 and c starts as C3 & 0x1F = 3. The continuation gives
  // 3 << 6 | 0x29 = 0xE9.
  unsigned char b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  // Bytes C0, C1 and F5 to FF never start a sequence. Leaving out C0 and C1 rejects every overlong
  // two-byte form here.
  int more = b >= 0xC2 && b <= 0xDF   ? 1
             : b >= 0xE0 && b <= 0xEF ? 2
             : b >= 0xF0 && b <= 0xF4 ? 3
                                      : -1;
  if (more < 0 || i + static_cast<std::size_t>(more) > s.size()) return nochar;
  // 0x3F >> more keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  char32_t c = b & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    unsigned char t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    // i has not moved past the lead byte yet, so a bad continuation consumes only the lead, and
    // the next call starts at the bad byte.
    if ((t & 0xC0) != 0x80) return nochar;
    c = c << 6 | (t & 0x3F);
  }
  static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
  // least[more] is the smallest value that needs that many bytes; anything below it is overlong.
  // Surrogates and values above U+10FFFF are refused too.
  if (c < least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return nochar;
  i += static_cast<std::size_t>(more);
  return c;
}

std::atomic<int> currentcodepage{defaultcodepage};

// The lead bytes of 932, and the bytes that may follow one.
bool leadof932(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool trailbyte(unsigned char b) { return CodePage::cantrail(b); }

// All false: no lead bytes. gamemultibyte compares the stored pointer with this table's address,
// not its contents.
constexpr bool noleads[256] = {};

// The characters of 932's pairs, by lead byte * 256 + trail byte, and the pair
// each character is written as, by character.
void buildpairs(int number, const std::array<bool, 256>& leads, Converter& conv,
                std::vector<char32_t>& pairs, std::vector<std::pair<char32_t, std::uint16_t>>& bychar) {
  // Some characters have several pairs; the pair a character is written as is
  // the one the C library writes it as, which reads back as that character.
  Converter back(iconvname(number), "UTF-32LE");
  // One entry per lead * 256 + trail. Pairs the converter refuses stay nochar.
  pairs.assign(0x10000, nochar);
  std::string out, bytes;
  for (int lead = 0; lead < 256; ++lead) {
    if (!leads[static_cast<std::size_t>(lead)]) continue;
    for (int trail = 0; trail < 256; ++trail) {
      if (!trailbyte(static_cast<unsigned char>(trail))) continue;
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      // Only pairs that convert to exactly one character (four UTF-32 bytes) are kept.
      if (!conv.convert(std::string_view(pair, 2), out) || out.size() != 4) continue;
      const char32_t c = fromutf32le(out);
      const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
      pairs[code] = c;
      // A pair enters bychar only when the library writes its character back as this same pair.
      // Each character therefore has at most one pair there.
      if (back.convert(toutf32le(c), bytes) && bytes == std::string_view(pair, 2))
        bychar.emplace_back(c, code);
    }
  }
  // Sorted by character so that append can binary-search it.
  std::sort(bychar.begin(), bychar.end());
}

// The Latin-1 letters with a mark (U+00C0..U+00FF) without it; '-' where the
// character is no letter with a mark.
constexpr std::string_view plainlatin1 =
    "AAAAAA-CEEEEIIII-NOOOOO--UUUUY--aaaaaa-ceeeeiiii-nooooo--uuuuy-y";

// Indexed by c - 0xC0. Characters outside U+00C0..U+00FF give '-'.
char plainletter(char32_t c) {
  if (c < 0xC0 || c > 0xFF) return '-';
  return plainlatin1[c - 0xC0];
}

// Every letter's small form, whatever the process's own locale; null when the
// C library has no UTF-8 locale (then only A to Z are lowered).
locale_t unicodecase() {
  // Made once on the first call. A null result is kept as well, so a failed newlocale is not
  // retried.
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

char32_t lowerletter(char32_t c) {
  if (const locale_t loc = unicodecase())
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc));
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

}  // namespace

bool knowncodepage(int number) { return knownindex(number) < knowncount; }

// chars_ maps each byte converted on its own. Lead bytes of 932 are skipped because they mean
// nothing alone, and refused bytes stay nochar.
CodePage::CodePage(int number) : number_(number) {
  if (!knowncodepage(number))
    throw std::invalid_argument("code page " + std::to_string(number) + " is not known");
  Converter conv("UTF-32LE", iconvname(number));
  std::string out;
  for (int b = 0; b < 256; ++b) {
    chars_[static_cast<std::size_t>(b)] = nochar;
    lead_[static_cast<std::size_t>(b)] = number == 932 && leadof932(b);
    if (lead_[static_cast<std::size_t>(b)]) continue;
    char byte = static_cast<char>(b);
    if (conv.convert(std::string_view(&byte, 1), out) && out.size() == 4)
      chars_[static_cast<std::size_t>(b)] = fromutf32le(out);
  }
  // Gathers the defined bytes in byte order; defined_ ends as their count.
  for (int b = 0; b < 256; ++b)
    if (chars_[static_cast<std::size_t>(b)] != nochar)
      sorted_[static_cast<std::size_t>(defined_++)] = {chars_[static_cast<std::size_t>(b)],
                                                        static_cast<unsigned char>(b)};
  // Stable, so the lowest byte wins should two bytes share a character.
  std::stable_sort(sorted_.begin(), sorted_.begin() + defined_,
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (number == 932) buildpairs(number, lead_, conv, pairs_, pairsorted_);
}


// Binary search of the defined bytes by character; -1 when no single byte writes c.
int CodePage::tobyte(char32_t c) const {
  auto end = sorted_.begin() + defined_;
  auto it = std::lower_bound(sorted_.begin(), end, c,
                             [](const auto& entry, char32_t v) { return entry.first < v; });
  return it != end && it->first == c ? it->second : -1;
}

// Advances i by one or two bytes. A lead byte at the end, or before a byte that cannot trail,
// gives nochar with only the lead consumed.
char32_t CodePage::next(std::string_view text, std::size_t& i) const {
  const auto b = static_cast<unsigned char>(text[i++]);
  if (!lead_[b]) return chars_[b];
  if (i == text.size() || !trailbyte(static_cast<unsigned char>(text[i]))) return nochar;
  // A valid but undefined pair also gives nochar, with both bytes consumed.
  return pairs_[static_cast<std::size_t>(b) << 8 | static_cast<unsigned char>(text[i++])];
}

// A single byte is preferred over a pair. For pages without pairs, pairsorted_ is empty, so a
// character with no byte gives false.
bool CodePage::append(std::string& out, char32_t c) const {
  if (const int b = tobyte(c); b >= 0) {
    out += static_cast<char>(b);
    return true;
  }
  auto it = std::lower_bound(pairsorted_.begin(), pairsorted_.end(), c,
                             [](const auto& entry, char32_t v) { return entry.first < v; });
  if (it == pairsorted_.end() || it->first != c) return false;
  out += static_cast<char>(it->second >> 8);
  out += static_cast<char>(it->second & 0xFF);
  return true;
}

// Each page is built once per process under call_once. If construction throws, the flag stays
// unset and the next call tries again. Pages live until exit.
const CodePage& codepage(int number) {
  static std::once_flag built[knowncount];
  static std::unique_ptr<CodePage> pages[knowncount];
  std::size_t k = knownindex(number);
  if (k >= knowncount)
    throw std::invalid_argument("code page " + std::to_string(number) + " is not known");
  std::call_once(built[k], [&] { pages[k] = std::make_unique<CodePage>(number); });
  return *pages[k];
}

namespace detail {
std::atomic<const bool*> gameleads{noleads};
}

int gamecodepage() { return currentcodepage.load(std::memory_order_relaxed); }

// An unknown number returns false and leaves the game's page as it was. The lead table is stored
// before the number.
bool setgamecodepage(int number) {
  if (!knowncodepage(number)) return false;
  const CodePage& page = codepage(number);
  detail::gameleads.store(page.multibyte() ? page.leads() : noleads, std::memory_order_relaxed);
  currentcodepage.store(number, std::memory_order_relaxed);
  return true;
}

bool gamemultibyte() { return detail::gameleads.load(std::memory_order_relaxed) != noleads; }

// In a multibyte page the scan steps a whole character at a time, so a trail byte equal to c is
// never taken for it. from must be at a character start.
std::size_t findchar(std::string_view text, char c, std::size_t from) {
  if (!gamemultibyte()) return text.find(c, from);
  for (std::size_t i = from; i < text.size(); i += charsize(text, i))
    if (text[i] == c) return i;
  return std::string_view::npos;
}

// True only when the last byte is a character of its own, not the trail of a pair.
bool endswithchar(std::string_view text, char c) {
  if (text.empty() || text.back() != c) return false;
  return previouschar(text, text.size()) == text.size() - 1;
}

std::size_t charcount(std::string_view text) {
  if (!gamemultibyte()) return text.size();
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += charsize(text, i)) ++n;
  return n;
}

// In a multibyte page, start positions can only be found from the front, so this walks from 0 and
// costs time in proportion to i.
std::size_t previouschar(std::string_view text, std::size_t i) {
  if (i == 0) return 0;
  if (!gamemultibyte()) return i - 1;
  std::size_t at = 0;
  for (std::size_t k = 0; k < i; k += charsize(text, k)) at = k;
  return at;
}

// The last character boundary at or before n. For a pair followed by one byte, n = 1 gives 0.
std::size_t charfloor(std::string_view text, std::size_t n) {
  if (n >= text.size()) return text.size();
  if (!gamemultibyte()) return n;
  std::size_t at = 0;
  while (at + charsize(text, at) <= n) at += charsize(text, at);
  return at;
}

// Tests by character, so the pilcrow is found at whatever byte the game's page uses for U+00B6.
bool ispilcrow(unsigned char b) { return codepage(gamecodepage()).tochar(b) == U'\u00B6'; }

// Example: U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC.
void appendutf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string toutf8(std::string_view text, int number) {
  const CodePage& cp = codepage(number);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = cp.next(text, i);
    // Undefined bytes and broken pairs become U+FFFD.
    appendutf8(out, c == nochar ? char32_t{0xFFFD} : c);
  }
  return out;
}

std::string toutf8(std::string_view text) { return toutf8(text, gamecodepage()); }

std::string fromutf8(std::string_view utf8, int number, std::string_view missing) {
  const CodePage& cp = codepage(number);
  // In these two pages a character without a byte of its own may still be written as a letter
  // followed by a combining mark.
  const bool combining = number == 1255 || number == 1258;
  std::unique_ptr<Converter> decomposer;
  std::string out, bytes;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = nextutf8(utf8, i);
    if (c != nochar && cp.append(out, c)) continue;
    if (c != nochar && combining) {
      // The converter is made only when a character first lacks a byte of its own, and it is
      // reused for the rest of the text.
      if (!decomposer) decomposer = std::make_unique<Converter>(iconvname(number), "UTF-32LE");
      // The decomposed bytes are accepted only when they are not empty and each byte is defined on
      // its own in the page.
      if (decomposer->convert(toutf32le(c), bytes) && !bytes.empty() &&
          std::all_of(bytes.begin(), bytes.end(), [&](char x) {
            return cp.tochar(static_cast<unsigned char>(x)) != nochar;
          })) {
        out += bytes;
        continue;
      }
    }
    // Each malformed sequence and each unwritable character gives one copy of missing.
    out += missing;
  }
  return out;
}

std::string fromutf8(std::string_view utf8) { return fromutf8(utf8, gamecodepage()); }

std::string plainfromutf8(std::string_view utf8) {
  const CodePage& cp = codepage(gamecodepage());
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = nextutf8(utf8, i);
    if (c != nochar && cp.append(out, c)) continue;
    const char plain = plainletter(c);
    // A character the page cannot write falls back to its Latin-1 letter without the mark, else
    // '?'.
    out += plain == '-' ? '?' : plain;
  }
  return out;
}

std::string lowerletters(std::string_view text, int number) {
  const CodePage& cp = codepage(number);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = cp.next(text, i);
    const char32_t small = c == nochar ? c : lowerletter(c);
    // The original bytes are kept when lowering changes nothing or the small form has no bytes in
    // this page. Undefined bytes thus pass through unchanged.
    if (small == c || !cp.append(out, small)) out += text.substr(start, i - start);
  }
  return out;
}

}  // namespace qv
