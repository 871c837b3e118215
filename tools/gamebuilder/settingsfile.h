// The builder's own "key = value" files: build.cfg and the font specs.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class SettingsFile {
 public:
  // Reads file; "#" starts a comment line, blank lines are skipped. Keys not in
  // known are refused, so a misspelt key is an error rather than ignored.
  // Throws std::runtime_error naming the file and the line.
  SettingsFile(const std::string& file, const std::vector<std::string>& known);

  std::optional<std::string> text(const std::string& key) const;
  std::string text(const std::string& key, const std::string& fallback) const;
  // A whole number in lo..hi, or fallback when the key is absent.
  int number(const std::string& key, int fallback, int lo, int hi) const;
  bool flag(const std::string& key, bool fallback) const;

 private:
  [[noreturn]] void bad(const std::string& key, const std::string& why) const;

  std::string file_;
  std::map<std::string, std::string> values_;
};

}  // namespace qv
