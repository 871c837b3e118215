// Field splitting, bracket arguments, trimming, lower-casing and the two
// character substitutions of the data files.
#include "gamedata/textfields.h"

#include "gamedata/codepage.h"

namespace qv {

// An empty or all-blank input returns empty. Otherwise the first and last non-space positions
// bound the result: for "  ab c " b is 2 and e is 5, giving substr(2, 4), "ab c".
std::string trimblanks(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

std::string lowercase(std::string_view s) {
  std::string out(s);
  // With step 0 the loop advances by charsize, so it tests only lead and single bytes and never
  // looks at a trail byte on its own.
  const std::size_t step = gamemultibyte() ? 0 : 1;  // 0: by characters
  for (std::size_t i = 0; i < out.size(); i += step ? step : charsize(out, i))
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
  return out;
}

namespace {
// A field as it stands between its separators, trimmed and unquoted.
std::string cleanfield(std::string_view raw) {
  std::string field = trimblanks(raw);
  // Each end loses its quote on its own: quoting keeps blanks at the ends.
  if (!field.empty() && field.front() == '"') field.erase(0, 1);
  // The two ends are checked one after the other, so "\"\"" loses its first quote and then its
  // last, and ends empty; "\"a b" becomes "a b".
  if (!field.empty() && field.back() == '"') field.pop_back();
  return field;
}
}  // namespace

// Returns empty for n below 1 and when the text has fewer than n-1 separators. For "a; b ;c" with
// n 2, the loop stops at start 2, end is 5, and cleanfield turns " b " into "b".
std::string getfield(std::string_view text, int n) {
  if (n < 1) return {};
  std::size_t start = 0;
  for (int k = 1; k < n; ++k) {
    std::size_t sep = text.find(';', start);
    if (sep == std::string_view::npos) return {};
    start = sep + 1;
  }
  std::size_t end = text.find(';', start);
  // The last field has no closing separator, so it runs to the end of the text.
  return cleanfield(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
}

std::vector<std::string> getfields(std::string_view text, int n) {
  // A zero or negative n gives an empty vector.
  std::vector<std::string> fields(n > 0 ? static_cast<std::size_t>(n) : 0);
  std::size_t start = 0;
  for (std::string& field : fields) {
    const std::size_t end = text.find(';', start);
    field = cleanfield(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
    // Fields after the text's last field stay empty strings, the same as getfield gives for a
    // field that is not there.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return fields;
}

// Without a "(" the result is empty. Without a ")" after it, find returns npos and the argument
// runs to the end: " say( hi )x" gives "hi".
std::string bracketarg(std::string_view text) {
  std::size_t open = text.find('(');
  if (open == std::string_view::npos) return {};
  std::string_view rest = text.substr(open + 1);
  return trimblanks(rest.substr(0, rest.find(')')));
}

namespace {
std::string replacebyte(std::string_view text, char from, char to) {
  std::string out(text);
  // Which positions count as a match is decided by findchar. The replacement keeps the length, so
  // each search can resume just after the byte it replaced.
  for (std::size_t i = findchar(out, from); i != std::string::npos; i = findchar(out, from, i + 1))
    out[i] = to;
  return out;
}
}  // namespace

std::string commatodot(std::string_view text) { return replacebyte(text, ',', '.'); }

std::string macrontosemi(std::string_view text) { return replacebyte(text, '\xAF', ';'); }

}  // namespace qv
