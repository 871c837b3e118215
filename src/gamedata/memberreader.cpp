// Line reader, conversions and diagnostics shared by the member readers.
#include "gamedata/memberreader.h"

#include <charconv>

#include "gamedata/errors.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"

namespace qv {

namespace {
std::string describe(const std::string& member, int line, const std::string& reason) {
  if (line <= 0) return member + ": " + reason;
  return member + ", line " + std::to_string(line) + ": " + reason;
}
}  // namespace

// The parts are kept apart as well as in the composed message, so a catcher can read the member,
// line and reason without parsing what().
LoadError::LoadError(std::string m, int l, std::string r)
    : std::runtime_error(describe(m, l, r)), member(std::move(m)), line(l), reason(std::move(r)) {}

// A CR directly followed by LF is one break, so "a\r\nb\n" gives "a" and "b". Two breaks in a row
// give an empty line ("a\n\nb" gives "a", "", "b"), and text after the last break is kept.
StringList splitlines(std::string_view text) {
  StringList out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\n' && c != '\r') continue;
    out.emplace_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) out.emplace_back(text.substr(start));
  return out;
}

// An early end is reported at the line after the last one, where the missing line was due. The
// position advances, so lineno() then names the line just returned.
const std::string& MemberReader::next(std::string_view expected) {
  if (atend()) {
    throw LoadError(member_, static_cast<int>(lines_.size()) + 1,
                    "the member ends early (expected " + std::string(expected) + ")");
  }
  return lines_[pos_++];
}

// The pointer points into the reader's lines, so it stays valid only while that list lives.
const std::string* MemberReader::nextifany() { return atend() ? nullptr : &lines_[pos_++]; }

// This throws at the first missing line, with the lines before it already consumed.
void MemberReader::skip(int n, std::string_view expected) {
  for (int i = 0; i < n; ++i) next(expected);
}

void MemberReader::fail(std::string reason) const { throw LoadError(member_, lineno(), std::move(reason)); }

void MemberReader::warn(std::string_view reason) const {
  logengine(describe(member_, lineno(), std::string(reason)));
}

// Surrounding blanks are trimmed first. "$" reads the rest as unsigned hexadecimal and casts it,
// so "$FF" gives 255 and "$FFFFFFFF" gives -1. A bare "$" or stray characters fail, and every
// error quotes the untrimmed text.
int MemberReader::toint(std::string_view text) const {
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (!t.empty() && t.front() == '$') {
    t.remove_prefix(1);
    unsigned v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 16);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size())
      fail("not a number: \"" + std::string(text) + "\"");
    return static_cast<int>(v);
  }
  try {
    return strtoint(t);
  } catch (const ConvertError&) {
    fail("not a number: \"" + std::string(text) + "\"");
  }
}

bool MemberReader::totruth(std::string_view text) const { return toint(text) != 0; }

// The comma becomes a dot before trimming, so " 1,5 " reads as 1.5.
double MemberReader::toreal(std::string_view text) const {
  try {
    return strtoreal(trimblanks(commatodot(text)));
  } catch (const ConvertError&) {
    fail("not a number: \"" + std::string(text) + "\"");
  }
}

// Positions count from 1, and substr clips n at the end: frompos("abcdef", 3, 2) gives "cd". A p
// of 0 or past the end gives "".
std::string frompos(std::string_view line, std::size_t p, std::size_t n) {
  if (p < 1 || p > line.size()) return {};
  return std::string(line.substr(p - 1, n));
}

bool startswith(std::string_view line, std::string_view head) { return line.substr(0, head.size()) == head; }

// Every n beyond capacity returns false, but only the first one warns.
bool CapacityGuard::fits(int n) {
  if (n <= capacity_) return true;
  if (!warned_) {
    warned_ = true;
    r_.warn("more than " + std::to_string(capacity_) + " " + what_ + "; the rest is dropped");
  }
  return false;
}

}  // namespace qv
