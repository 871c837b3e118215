// The operating system's services on Linux: XDG folders, descriptor-relative
// folder handling that never follows links, flock, SDL message boxes.
#include "platform/os.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

namespace qv {

namespace {

// Set by setosservices; while it is non-null, osservices returns it instead of the process's own
// object. Nothing here deletes it, so the caller keeps it alive.
OsServices* current = nullptr;
// Called only when a display seems present and SDL's own box could not be shown.
MessageBoxFallback fallbackbox;

std::string errnotext() { return std::strerror(errno); }

bool isfolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A lone "/" is kept, so the root stays a path; "/a//" becomes "/a".
std::string withouttrailingslash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A non-empty HOME wins; then the password entry of the real user id; then "/".
std::string homefolder() {
  if (auto home = osservices().environment("HOME"); home && !home->empty()) return *home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// The value of XDG_DOCUMENTS_DIR="..." in a user-dirs.dirs file, expanded, or
// nothing. The format allows "$HOME/..." or an absolute path in double quotes.
std::optional<std::string> userdirsdocuments(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  std::string line, found;
  bool any = false;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  // A file that cannot be opened reads no lines, so nothing is returned and the caller uses its
  // default.
  while (std::getline(in, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
      value.pop_back();
    // Only double-quoted values count; anything else on a matching line is skipped.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // A backslash makes the next character literal, so "a\"b" gives a"b. A backslash at the very
      // end is kept as it is.
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      unescaped += value[i];
    }
    // "$HOME" counts only as the whole first component: with home "/home/u", "$HOME/Docs" gives
    // "/home/u/Docs", while "$HOMEX" is skipped like any relative value.
    if (unescaped.rfind("$HOME", 0) == 0 && (unescaped.size() == 5 || unescaped[5] == '/'))
      found = home + unescaped.substr(5);
    else if (!unescaped.empty() && unescaped[0] == '/')
      found = unescaped;
    else
      continue;
    any = true;  // the last valid line wins, as xdg-user-dirs reads it
  }
  if (!any) return std::nullopt;
  return withouttrailingslash(found);
}

// "player: error: text", with the caption only when it says more than the level.
void stderrmessage(MessageKind kind, const std::string& caption, const std::string& text) {
  const char* level = kind == MessageKind::error ? "error" : kind == MessageKind::warning ? "warning" : "note";
  // The caption is left out when it only repeats the level, ignoring case. For an error captioned
  // "Error", the line printed is "player: error: text".
  const bool plain = caption.empty() || SDL_strcasecmp(caption.c_str(), level) == 0 ||
                     (kind == MessageKind::information && SDL_strcasecmp(caption.c_str(), "information") == 0);
  if (plain)
    std::fprintf(stderr, "player: %s: %s\n", level, text.c_str());
  else
    std::fprintf(stderr, "player: %s: %s: %s\n", level, caption.c_str(), text.c_str());
}

// A forced offscreen or dummy driver means no display even with DISPLAY set; otherwise a non-empty
// X11 or Wayland variable is taken as a display.
bool hasdisplay(const OsServices& services) {
  if (auto driver = services.environment("SDL_VIDEODRIVER"); driver && (*driver == "offscreen" || *driver == "dummy"))
    return false;
  auto set = [&](const char* name) {
    auto v = services.environment(name);
    return v && !v->empty();
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// Deletes the entries of an open folder; with folders, recursively (depth counts
// the levels left). Every step is relative to a descriptor opened without
// following links, so a link swapped in mid-way is deleted, never entered.
bool deleteentries(int dirfd, bool folderstoo, int depth, std::string& error) {
  // Reading goes through a duplicate, because closedir closes the descriptor it was given, while
  // dirfd must stay open for the *at calls and for the caller.
  int fd = ::dup(dirfd);
  DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!dir) {
    if (fd >= 0) ::close(fd);
    error = "cannot read a folder (" + errnotext() + ")";
    return false;
  }
  bool ok = true;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // AT_SYMLINK_NOFOLLOW makes a link report as a non-folder, so the link itself is unlinked. An
    // entry that vanished meanwhile is skipped rather than counted as a failure.
    if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      if (::unlinkat(dirfd, name.c_str(), 0) != 0) {
        error = "cannot delete " + name + " (" + errnotext() + ")";
        ok = false;
      }
      continue;
    }
    // Without folderstoo, subfolders stay and do not count as failures.
    if (!folderstoo) continue;
    // removefoldertree starts at 64. Each level below passes one less, and the call that reaches 0
    // refuses every folder inside it.
    if (depth <= 0) {
      error = "folders nested too deeply below " + name;
      ok = false;
      continue;
    }
    const int sub = ::openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) {
      error = "cannot open " + name + " (" + errnotext() + ")";
      ok = false;
      continue;
    }
    // error holds only the most recent failure. A subfolder is removed only when all of its
    // contents went.
    const bool emptied = deleteentries(sub, true, depth - 1, error);
    ::close(sub);
    if (emptied && ::unlinkat(dirfd, name.c_str(), AT_REMOVEDIR) != 0) {
      error = "cannot remove " + name + " (" + errnotext() + ")";
      ok = false;
    }
    ok = ok && emptied;
  }
  ::closedir(dir);
  return ok;
}

// O_NOFOLLOW refuses a link as the last component (ELOOP), and O_DIRECTORY refuses a file
// (ENOTDIR). On success the caller must close the descriptor; on failure it is negative and error
// is set.
int openfolder(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    error = path + (errno == ELOOP || errno == ENOTDIR ? ": not a folder (a link or a file), refused"
                                                         : ": cannot open (" + errnotext() + ")");
  return fd;
}

// Mixes each byte in with xor and then a multiply, wrapping at 64 bits. It is used only to shorten
// overlong lock names.
std::uint64_t fnv1a(std::string_view s) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

// An unset variable gives nothing, but a set and empty one gives an empty string; callers test
// both cases themselves.
std::optional<std::string> OsServices::environment(const std::string& name) const {
  if (const char* v = std::getenv(name.c_str())) return std::string(v);
  return std::nullopt;
}

void OsServices::messagebox(MessageKind kind, const std::string& caption, const std::string& text) {
  // Standard error always has it, whether or not a box can be shown.
  stderrmessage(kind, caption, text);
  // A box is tried only after the message is on standard error and only when a display seems
  // present. The fallback runs only if SDL's box fails.
  if (hasdisplay(*this)) {
    const Uint32 flags = kind == MessageKind::error     ? SDL_MESSAGEBOX_ERROR
                         : kind == MessageKind::warning ? SDL_MESSAGEBOX_WARNING
                                                        : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0) return;
    if (fallbackbox) fallbackbox(kind, caption, text);
  }
}

OsServices& osservices() {
  static OsServices system;
  return current ? *current : system;
}

void setosservices(OsServices* services) { current = services; }

void setmessageboxfallback(MessageBoxFallback fallback) { fallbackbox = std::move(fallback); }

void showmessage(MessageKind kind, const std::string& caption, const std::string& text) {
  osservices().messagebox(kind, caption, text);
}

// XDG_CONFIG_HOME counts only when absolute. With HOME="/home/u/" and no user-dirs entry, the
// result is "/home/u/Documents".
std::string documentsfolder() {
  const std::string home = withouttrailingslash(homefolder());
  std::string config;
  if (auto c = osservices().environment("XDG_CONFIG_HOME"); c && !c->empty() && (*c)[0] == '/')
    config = withouttrailingslash(*c);
  else
    config = home + "/.config";
  if (auto documents = userdirsdocuments(config + "/user-dirs.dirs", home)) return *documents;
  return home + "/Documents";
}

// Uses the first of XDG_RUNTIME_DIR and TMPDIR that is absolute and an existing folder; otherwise
// "/tmp".
std::string gettemppath() {
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    auto v = osservices().environment(name);
    if (v && !v->empty() && (*v)[0] == '/' && isfolder(*v)) return withouttrailingslash(*v);
  }
  return "/tmp";
}

bool foldernamebyte(char c) {
  return c != '\0' && std::string_view("\"*/:<>?\\|").find(c) == std::string_view::npos;
}

// Drops every byte foldernamebyte refuses, so "a/b" becomes "ab". A title made only of dots and
// spaces becomes empty, so "." or ".." never names a folder.
std::string cleangametitle(std::string_view title) {
  std::string r;
  for (char c : title)
    if (foldernamebyte(c)) r += c;
  if (r.find_first_not_of(". ") == std::string::npos) r.clear();
  return r;
}

bool makeprivatefolder(const std::string& path, std::string& error) {
  // EEXIST is accepted because the folder may remain from an earlier run. openfolder then refuses
  // a link or a file found at that name.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = path + ": cannot create the folder (" + errnotext() + ")";
    return false;
  }
  const int fd = openfolder(path, error);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    error = path + ": " + errnotext();
  } else if (st.st_uid != ::geteuid()) {
    error = path + ": the folder belongs to another user, refused";
    ok = false;
  } else if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
    error = path + ": cannot make the folder private (" + errnotext() + ")";
    ok = false;
  }
  ::close(fd);
  return ok;
}

// Only non-folders go, links among them; subfolders stay. A failure's message is prefixed with the
// folder's path.
bool deletefilesin(const std::string& path, std::string& error) {
  const int fd = openfolder(path, error);
  if (fd < 0) return false;
  const bool ok = deleteentries(fd, false, 0, error);
  ::close(fd);
  if (!ok) error = path + ": " + error;
  return ok;
}

bool removefoldertree(const std::string& path, std::string& error) {
  const int fd = openfolder(path, error);
  if (fd < 0) return false;
  bool ok = deleteentries(fd, true, 64, error);
  ::close(fd);
  // rmdir runs only once every entry below it was deleted.
  if (ok && ::rmdir(path.c_str()) != 0) {
    error = "cannot remove the folder (" + errnotext() + ")";
    ok = false;
  }
  if (!ok) error = path + ": " + error;
  return ok;
}

// Letters, digits, '-' and '_' are kept; every other byte becomes %XX in uppercase hex, so "My
// Game" gives "My%20Game". The effective user id in the name keeps users' locks apart.
std::string lockfilename(std::string_view title) {
  static const char hex[] = "0123456789ABCDEF";
  const std::string clean = cleangametitle(title);
  std::string encoded;
  for (unsigned char c : clean) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 15];
    }
  }
  // A name over 150 characters is cut to 120, followed by '-' and 16 hex digits of the title's
  // hash, lowest digit first, giving 137 characters.
  if (encoded.size() > 150) {
    std::uint64_t h = fnv1a(clean);
    encoded.resize(120);
    encoded += '-';
    for (int i = 0; i < 16; ++i, h >>= 4) encoded += hex[h & 15];
  }
  return "quovex-" + std::to_string(::geteuid()) + "-" + encoded + ".lock";
}

namespace {

// An flock on the file at path, made when missing. A copy that quits removes
// its lock file: lock, then make sure the name still leads to the file locked,
// else another copy may lock a new file by that name.
InstanceLock::Result lockfile(const std::string& path, InstanceLock::File& file, std::string& error) {
  using Result = InstanceLock::Result;
  // Up to eight tries are made while another copy keeps deleting and recreating the name between
  // open and check.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      error = path + ": cannot open the lock file (" + errnotext() + ")";
      return Result::failed;
    }
    struct stat mine;
    if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode) || mine.st_uid != ::geteuid()) {
      ::close(fd);
      error = path + ": the lock file is not a file of ours, refused";
      return Result::failed;
    }
    // The lock never waits: EWOULDBLOCK means another process holds it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // errno is saved because close may change it before the message is built.
      const int why = errno;
      ::close(fd);
      if (why == EWOULDBLOCK) return Result::heldelsewhere;
      errno = why;
      error = path + ": cannot lock (" + errnotext() + ")";
      return Result::failed;
    }
    struct stat named;
    // If the name now leads to a different file, or none, a quitting copy unlinked the one opened
    // here, so it is closed and the loop tries again.
    if (::lstat(path.c_str(), &named) == 0 && named.st_dev == mine.st_dev && named.st_ino == mine.st_ino) {
      file.fd = fd;
      file.path = path;
      return Result::taken;
    }
    ::close(fd);
  }
  error = path + ": the lock file keeps changing";
  return Result::failed;
}

void unlockfile(InstanceLock::File& file) {
  if (file.fd < 0) return;
  ::unlink(file.path.c_str());
  ::close(file.fd);
  file = {};
}

}  // namespace

InstanceLock::Result InstanceLock::acquire(std::string_view title, std::string& error,
                                           const std::string& folder) {
  // The folder lock is tried first, and a copy holding it stops the attempt. Any other failure
  // there is only recorded in folderproblem_, and the lock in the temporary folder decides the
  // result.
  if (held()) return Result::taken;
  folderproblem_.clear();
  if (!folder.empty()) {
    switch (lockfile(folder + "/" + userlockname, folder_, folderproblem_)) {
      case Result::heldelsewhere: return Result::heldelsewhere;
      case Result::failed:
      case Result::taken: break;
    }
  }
  const Result r = lockfile(gettemppath() + "/" + lockfilename(title), temp_, error);
  // When the temporary lock is not taken, the folder lock just taken is let go as well, so no
  // half-held pair remains.
  if (r != Result::taken) unlockfile(folder_);
  return r;
}

void InstanceLock::release() {
  if (!held()) return;
  unlockfile(temp_);
  unlockfile(folder_);
}

WorkFolderResult openworkfolder(InstanceLock& lock, const std::string& title, std::string& folder,
                                std::string& error, const std::string& userfolder) {
  // The title must already be a clean folder name, since it becomes a folder right under the
  // temporary path.
  if (title.empty() || cleangametitle(title) != title) {
    error = "the game title is no folder name";
    return WorkFolderResult::failed;
  }
  // The lock comes first, so a second copy never empties the files of the copy already running.
  switch (lock.acquire(title, error, userfolder)) {
    case InstanceLock::Result::heldelsewhere: return WorkFolderResult::otherinstance;
    case InstanceLock::Result::failed: return WorkFolderResult::failed;
    case InstanceLock::Result::taken: break;
  }
  const std::string path = gettemppath() + "/" + title;
  // Files left in the work folder are deleted on every opening; subfolders stay. folder is set
  // only when the result is ready.
  if (!makeprivatefolder(path, error) || !deletefilesin(path, error)) return WorkFolderResult::failed;
  folder = path;
  return WorkFolderResult::ready;
}

}  // namespace qv
