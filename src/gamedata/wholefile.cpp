// Whole-file reading and atomic whole-file replacement (temporary file, fsync,
// rename), so that settings and saves are either old or new, never torn; files
// that live only for the run skip the flushes.
#include "gamedata/wholefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gamedata/errors.h"

namespace qv {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int err) {
  throw InOutError(what + " " + path + ": " + std::strerror(err));
}

// Closes the descriptor and removes the temporary file unless the rename went through.
struct TempFile {
  int fd = -1;
  std::string name;
  bool keep = false;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!keep && !name.empty()) ::unlink(name.c_str());
  }
};

std::string folderof(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The temporary name of a replacement of base: "." + base + "." + six letters
// or digits (mkostemps') + a mark of this program's own. Only a name with the
// mark is taken for one of ours: a person's ".notes.backup" or another
// program's ".save.001.backup" has the shape of the unmarked names that older
// copies used, so those are left alone.
constexpr std::size_t randomchars = 6;
constexpr std::string_view temporarymark = ".qvpart";
std::string temporarypattern(const std::string& base) {
  return "." + base + "." + std::string(randomchars, 'X') + std::string(temporarymark);
}

bool istemporaryname(std::string_view name) {
  if (!name.ends_with(temporarymark)) return false;
  name.remove_suffix(temporarymark.size());
  if (name.size() < 3 + randomchars || name[0] != '.' || name[1] == '.') return false;
  const std::size_t dot = name.size() - randomchars - 1;
  if (name[dot] != '.') return false;
  for (char c : name.substr(dot + 1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

mode_t newfilemode() {
  // umask can only be read by setting it; file writing runs on one thread.
  mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string readwholefile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot open", path, errno);
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      fail("cannot read", path, err);
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

void writewholefile(const std::string& path, std::string_view data, Durability durability) {
  std::string folder = folderof(path);
  std::string base = path.substr(path.find_last_of('/') + 1);  // npos + 1 is 0
  TempFile tmp;
  std::string pattern = folder + "/" + temporarypattern(base);
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  tmp.fd = ::mkostemps(name.data(), static_cast<int>(temporarymark.size()), O_CLOEXEC);
  if (tmp.fd < 0) fail("cannot create a temporary file for", path, errno);
  tmp.name = name.data();

  struct stat old {};
  mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newfilemode();
  if (::fchmod(tmp.fd, mode) != 0) fail("cannot write", path, errno);

  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(tmp.fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", path, errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (durability == Durability::disk && ::fsync(tmp.fd) != 0) fail("cannot write", path, errno);
  int fd = tmp.fd;
  tmp.fd = -1;
  if (::close(fd) != 0) fail("cannot write", path, errno);
  if (::rename(tmp.name.c_str(), path.c_str()) != 0) fail("cannot replace", path, errno);
  tmp.keep = true;
  if (durability == Durability::run) return;

  // Make the rename itself durable; the new contents are already in place.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace qv

namespace qv {

int removestaletemporaries(const std::string& folder) {
  namespace fs = std::filesystem;
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!istemporaryname(name) || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    if (fs::remove(it->path(), ec)) ++removed;
  }
  return removed;
}

}  // namespace qv
