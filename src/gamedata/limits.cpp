// Reading limits.cfg and handing its values to the layers below.
#include "gamedata/limits.h"

#include <filesystem>
#include <string_view>

#include "gamedata/errors.h"
#include "gamedata/folders.h"
#include "gamedata/keyvaluefile.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/wholefile.h"
#include "platform/image.h"
#include "platform/zip.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

template <class T>
void readvalue(const std::string& folder, const std::string& file, std::string_view key, T& value) {
  const std::string text = readkey(file, folder, key);
  if (text == "-1") return;
  long long v = 0;
  try {
    v = strtoint(text);
  } catch (const ConvertError&) {
    v = 0;
  }
  if (v <= 0) throw ConvertError(file + ": " + std::string(key) + ": not a positive whole number");
  value = static_cast<T>(v);
}

void handdown() {
  const Limits& l = limits();
  zipmaster().limits.maxsize = l.memberbytes();
  zipmaster().limits.maxratio = l.ratio;
  setmaxpixels(l.pixels);
}

}  // namespace

Limits& limits() {
  static Limits l;
  return l;
}

void readlimits(const std::string& file) {
  const fs::path path(file);
  const std::string folder = path.parent_path().string();
  const std::string name = path.filename().string();
  const std::string current = currentfolder();
  Limits l = limits();
  try {
    readvalue(folder, name, "membermb", l.membermb);
    readvalue(folder, name, "textmb", l.textmb);
    readvalue(folder, name, "ratio", l.ratio);
    readvalue(folder, name, "pixels", l.pixels);
    readvalue(folder, name, "scriptms", l.scriptms);
    readvalue(folder, name, "logmb", l.logmb);
  } catch (...) {
    setcurrentfolder(current);
    throw;
  }
  setcurrentfolder(current);
  // Sizes in MB beyond this would overflow as bytes.
  if (l.membermb > (std::uint64_t{1} << 40) || l.textmb > (std::uint64_t{1} << 40) ||
      l.logmb > (std::uint64_t{1} << 40))
    throw ConvertError(file + ": a size is too large");
  limits() = l;
  handdown();
}

void loadlimits() {
  const std::string file = settingsfile(limitsfile);
  if (file.empty())
    handdown();
  else
    readlimits(file);
}

std::string settingsfile(const std::string& name) {
  std::error_code ec;
  std::string program = fs::read_symlink("/proc/self/exe", ec).parent_path().string();
  for (const std::string& folder : {program, mv.exepath, joinpath(PLAYER_SOURCE_DIR, "settings")}) {
    if (folder.empty()) continue;
    std::string p = joinpath(folder, name);
    if (fs::is_regular_file(p, ec)) return p;
  }
  return {};
}

std::string readmembertext(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > limits().textbytes())
    throw InOutError(fs::path(path).filename().string() + ": refused, larger than the limit of " +
                     std::to_string(limits().textmb) + " MB for a member text");
  return readwholefile(path);
}

}  // namespace qv
