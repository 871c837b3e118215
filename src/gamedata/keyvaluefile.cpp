// Key = value files: one "key = value" entry a line, other lines kept as they
// are. Lines end in CRLF or LF when read; a file is rewritten whole and atomically.
#include "gamedata/keyvaluefile.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "gamedata/folders.h"
#include "gamedata/wholefile.h"

namespace qv {

namespace {

struct Lines {
  std::vector<std::string> lines;
  bool crlf = true;  // new files and files without a line end get CRLF
};

Lines splitlines(const std::string& data) {
  Lines out;
  bool styleknown = false;
  std::size_t start = 0;
  while (start < data.size()) {
    std::size_t end = data.find('\n', start);
    bool last = end == std::string::npos;
    std::string line = data.substr(start, last ? std::string::npos : end - start);
    bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.pop_back();
    if (!last && !styleknown) {
      out.crlf = cr;
      styleknown = true;
    }
    out.lines.push_back(std::move(line));
    if (last) break;
    start = end + 1;
  }
  return out;
}

// A line holds key when it begins with key and " ="; its value starts after
// key, " =" and one more character (the blank).
bool matches(std::string_view line, std::string_view key) {
  return line.size() >= key.size() + 2 && line.substr(0, key.size()) == key &&
         line.substr(key.size(), 2) == " =";
}

std::string valueof(std::string_view line, std::string_view key) {
  std::size_t from = key.size() + 3;
  return from < line.size() ? std::string(line.substr(from)) : std::string();
}

bool fileexists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

std::string readkey(std::string_view file, std::string_view folder, std::string_view key) {
  std::string result = "-1";
  setcurrentfolder(folder);
  std::string path = safepath(currentfolder(), file);
  if (!fileexists(path)) return result;
  for (const std::string& line : splitlines(readwholefile(path)).lines)
    if (matches(line, key)) result = valueof(line, key);
  return result;
}

bool writekey(std::string_view file, std::string_view folder, std::string_view key,
              std::string_view value) {
  setcurrentfolder(folder);
  std::string path = safepath(currentfolder(), file);
  std::string entry = std::string(key) + " = " + std::string(value);

  Lines text;
  if (fileexists(path)) text = splitlines(readwholefile(path));
  bool found = false;
  for (std::string& line : text.lines) {
    if (matches(line, key)) {
      line = entry;
      found = true;
    }
  }
  if (!found) text.lines.push_back(entry);

  const char* eol = text.crlf ? "\r\n" : "\n";
  std::string data;
  for (const std::string& line : text.lines) data += line + eol;
  writewholefile(path, data);
  return true;
}

}  // namespace qv
