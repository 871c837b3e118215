// Reading limits.cfg and handing its values to the layers below.
#include "gamedata/limits.h"

#include <filesystem>
#include <map>

#include "gamedata/errors.h"
#include "gamedata/folders.h"
#include "gamedata/memberreader.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "gamedata/wholefile.h"
#include "platform/image.h"
#include "platform/zip.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

// The "key = value" lines of the file; "#" begins a comment line.
std::map<std::string, std::string> entries(const std::string& file) {
  // Only a '#' in the first column marks a comment, so an indented "#key = 1" is read as an entry;
  // a key given twice keeps its last value, since each line overwrites the map entry.
  std::map<std::string, std::string> out;
  for (const std::string& line : splitlines(readwholefile(file))) {
    const auto eq = line.find('=');
    if (eq == std::string::npos || line.starts_with('#')) continue;
    out[trimblanks(line.substr(0, eq))] = trimblanks(line.substr(eq + 1));
  }
  return out;
}

template <class T>
void readvalue(const std::map<std::string, std::string>& values, const std::string& file, const std::string& key,
               T& value) {
  // A key absent from the file leaves value as it was, so readlimits keeps the earlier or default
  // setting.
  const auto found = values.find(key);
  if (found == values.end()) return;
  long long v = 0;
  try {
    v = strtoint(found->second);
  } catch (const ConvertError&) {
    // Text that strtoint cannot read becomes 0, so it is refused below with the same message as
    // zero or a negative number.
    v = 0;
  }
  if (v <= 0) throw ConvertError(file + ": " + key + ": not a positive whole number");
  value = static_cast<T>(v);
}

// Reads limits() itself, so it must run after the new values have been stored there.
void handdown() {
  const Limits& l = limits();
  zipmaster().limits.maxsize = l.memberbytes();
  zipmaster().limits.maxratio = l.ratio;
  setmaximageside(l.side);
  setmaxpixels(l.pixels);
}

}  // namespace

Limits& limits() {
  static Limits l;
  return l;
}

void readlimits(const std::string& file) {
  const auto values = entries(file);
  // Works on a copy: if any key throws, limits() and the zip and image layers keep their old
  // values.
  Limits l = limits();
  readvalue(values, file, "membermb", l.membermb);
  readvalue(values, file, "textmb", l.textmb);
  readvalue(values, file, "ratio", l.ratio);
  readvalue(values, file, "side", l.side);
  readvalue(values, file, "pixels", l.pixels);
  readvalue(values, file, "scriptwork", l.scriptwork);
  readvalue(values, file, "statementchars", l.statementchars);
  readvalue(values, file, "expandchars", l.expandchars);
  readvalue(values, file, "logmb", l.logmb);
  readvalue(values, file, "savemb", l.savemb);
  // Sizes in MB beyond this would overflow as bytes.
  if (l.membermb > (std::uint64_t{1} << 40) || l.textmb > (std::uint64_t{1} << 40) ||
      l.logmb > (std::uint64_t{1} << 40) || l.savemb > (std::uint64_t{1} << 40))
    throw ConvertError(file + ": a size is too large");
  if (l.side > (1 << 20)) throw ConvertError(file + ": side: larger than an image can be");
  // Stored only after every key and range check has passed.
  limits() = l;
  handdown();
}

void loadlimits() {
  const std::string file = settingsfile(limitsfile);
  // Without a file, handdown still passes on the values already held, which are the defaults
  // unless readlimits ran before.
  if (file.empty())
    handdown();
  else
    readlimits(file);
}

std::vector<std::string> settingsfolders() {
  std::error_code ec;
  // If the link cannot be read, ec is set and program is empty, so the first folder is empty and
  // the second is PLAYER_SHARE_FROM_BIN taken as a relative path.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec).parent_path();
  return {program.string(), (program / PLAYER_SHARE_FROM_BIN).lexically_normal().string()};
}

std::string settingsfile(const std::string& name) {
  std::error_code ec;
  for (const std::string& folder : settingsfolders()) {
    const fs::path p = fs::path(folder) / name;
    // Errors count as "not there", and the loop moves on to the next folder.
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

std::string readmembertext(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  // textbytes is textmb shifted left by 20, so the default 64 gives 67108864 bytes; when file_size
  // fails, no size check is made and the file is read anyway.
  if (!ec && size > limits().textbytes())
    throw InOutError(fs::path(path).filename().string() + ": refused, larger than the limit of " +
                     std::to_string(limits().textmb) + " MB for a member text");
  return readwholefile(path);
}

}  // namespace qv
