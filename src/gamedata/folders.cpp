// The current folder as a variable, path splitting and joining, and the check
// that keeps names from game data, saves and scripts inside their folder.
#include "gamedata/folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "gamedata/codepage.h"
#include "gamedata/errors.h"
#include "gamedata/mainvars.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

bool isseparator(char c) { return c == '/' || c == '\\'; }

char lowerascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameignoringcase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return lowerascii(x) == lowerascii(y); });
}

std::string normalfolder(const fs::path& p) {
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string startfolder() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  return ec ? std::string("/") : normalfolder(p);
}

}  // namespace

std::string& currentfolder() {
  static std::string folder = startfolder();
  return folder;
}

void setcurrentfolder(std::string_view folder) {
  fs::path p(folder);
  if (p.is_relative()) p = fs::path(currentfolder()) / p;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(p, ec))
    throw InOutError("Folder not found: " + std::string(folder));
  currentfolder() = normalfolder(p);
}

std::string parentpath(std::string_view path) {
  auto at = std::find_if(path.rbegin(), path.rend(), isseparator);
  if (at == path.rend()) return {};
  return std::string(path.substr(0, static_cast<std::size_t>(path.rend() - at - 1)));
}

std::string joinpath(std::string_view folder, std::string_view name) {
  std::string tail(name);
  std::replace(tail.begin(), tail.end(), '\\', '/');
  std::string s(folder);
  if (tail.empty()) return s;
  if (s.empty()) return tail;
  if (s.back() != '/') s += '/';
  return s + tail;
}

bool issafename(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // "/" and NUL are never a trail byte; "\\" is one, and then no separator.
  if (std::any_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; }) ||
      findchar(name, '\\') != std::string_view::npos)
    return false;
  bool drive = name.size() >= 2 && name[1] == ':' &&
               ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  return !drive;
}

std::string safepath(std::string_view folder, std::string_view name) {
  if (!issafename(name))
    throw InOutError("File name leaves its folder: \"" + toutf8(name) + "\"");
  // Names from the game are in its code page; names on disk (and in the
  // archives they were extracted from) are UTF-8.
  const std::string ondisk = toutf8(name);
  std::string exact = joinpath(folder, ondisk);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;

  // Names that differ only in case: take the first in name order, so the
  // choice does not depend on the order the directory lists them in.
  std::string best;
  for (fs::directory_iterator it(fs::path(std::string(folder)), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (sameignoringcase(entry, ondisk) && (best.empty() || entry < best)) best = entry;
  }
  return best.empty() ? exact : joinpath(folder, best);
}

std::string datafolder() {
  return mv.datapath.empty() ? joinpath(mv.exepath, "data") : mv.datapath;
}

}  // namespace qv
