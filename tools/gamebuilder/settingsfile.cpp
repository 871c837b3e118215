// The builder's "key = value" files.
#include "settingsfile.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <stdexcept>

namespace qv {

namespace {

// Strips spaces, tabs and carriage returns from both ends; a line of only those gives an empty
// string, so blank lines and CRLF endings read in binary mode need no other handling.
std::string trimmed(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

SettingsFile::SettingsFile(const std::string& file, const std::vector<std::string>& known)
    : file_(file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file + ": cannot be read");
  std::string line;
  int lineno = 0;
  while (std::getline(in, line)) {
    ++lineno;
    std::string t = trimmed(line);
    // Only a "#" as the first visible character marks a comment; a "#" later in the line stays
    // part of the value.
    if (t.empty() || t.front() == '#') continue;
    // The first "=" splits the line, so a value may itself contain "=", and "key =" stores an
    // empty value.
    auto eq = t.find('=');
    std::string where = file + ", line " + std::to_string(lineno) + ": ";
    if (eq == std::string::npos) throw std::runtime_error(where + "not a \"key = value\" line");
    std::string key = trimmed(t.substr(0, eq));
    if (std::find(known.begin(), known.end(), key) == known.end())
      throw std::runtime_error(where + "unknown key \"" + key + "\"");
    // Checked before storing, so a repeated key fails instead of overwriting the first value.
    if (values_.count(key) != 0) throw std::runtime_error(where + "\"" + key + "\" given twice");
    values_[key] = trimmed(t.substr(eq + 1));
  }
}

std::optional<std::string> SettingsFile::text(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string SettingsFile::text(const std::string& key, const std::string& fallback) const {
  return text(key).value_or(fallback);
}

int SettingsFile::number(const std::string& key, int fallback, int lo, int hi) const {
  auto v = text(key);
  if (!v) return fallback;
  int n = 0;
  // from_chars accepts a leading minus but no plus sign; the whole value must be consumed, so
  // "12x" fails, and a value beyond int range fails the same way.
  auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  if (ec != std::errc{} || end != v->data() + v->size() || v->empty())
    bad(key, "is not a whole number");
  if (n < lo || n > hi) bad(key, "must be " + std::to_string(lo) + ".." + std::to_string(hi));
  return n;
}

bool SettingsFile::flag(const std::string& key, bool fallback) const {
  auto v = text(key);
  if (!v) return fallback;
  if (*v == "yes") return true;
  if (*v == "no") return false;
  // Only the exact lowercase words count; bad never returns, so nothing follows.
  bad(key, "must be yes or no");
}

void SettingsFile::bad(const std::string& key, const std::string& why) const {
  throw std::runtime_error(file_ + ": \"" + key + "\" " + why);
}

}  // namespace qv
