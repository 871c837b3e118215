// The zip component on libzip. Extraction writes through a descriptor of the
// target folder, never follows or creates links, and renames each member into
// place only when it was read whole (CRC checked by libzip).
#include "platform/zip.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <random>
#include <unordered_map>

namespace qv {

namespace {

char lowerascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string lowerascii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = lowerascii(c);
  return r;
}

bool isseparator(char c) { return c == '/' || c == '\\'; }

std::string_view lastpart(std::string_view path) {
  std::size_t i = path.size();
  while (i > 0 && !isseparator(path[i - 1])) --i;
  return path.substr(i);
}

std::string ziperrortext(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string s = zip_error_strerror(&e);
  zip_error_fini(&e);
  return s;
}

// Why a stored name may not be written, or empty when it may. Both separators
// count: archives made on the original platform use "\".
std::string refusal(std::string_view name) {
  if (name.empty()) return "the member has no name";
  if (isseparator(name[0])) return "the name is absolute";
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return "the name has a drive prefix";
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !isseparator(name[end])) ++end;
    if (name.substr(start, end - start) == "..") return "the name leaves the folder";
    start = end + 1;
  }
  return {};
}

// Unix file types stored in the high half of the external attributes.
std::string typerefusal(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return {};
  if (opsys != ZIP_OPSYS_UNIX) return {};
  const mode_t type = (attributes >> 16) & S_IFMT;
  if (type == S_IFLNK) return "the member is a link";
  if (type != 0 && type != S_IFREG && type != S_IFDIR) return "the member is not a regular file";
  return {};
}

bool haswildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

bool writeall(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

std::string megabytes(std::uint64_t bytes) {
  return bytes % (1 << 20) == 0 ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

// Why a member that has grown to inflated bytes so far is refused, or empty.
std::string overlimit(const ZipLimits& limits, std::uint64_t inflated, std::uint64_t stored) {
  if (inflated > limits.maxsize) return "refused, larger than the limit of " + megabytes(limits.maxsize);
  if (inflated > limits.ratiofrom && inflated / std::max<std::uint64_t>(stored, 1) > limits.maxratio)
    return "refused, compressed more than " + std::to_string(limits.maxratio) + " to 1 (the limit)";
  return {};
}

// Each thread draws from its own generator: the main thread and the archive
// extraction threads make names at the same time.
std::string temporaryname() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  static const char digits[] = "0123456789abcdef";
  std::string s = ".unzip-";
  std::uint64_t v = random();
  for (int i = 0; i < 16; ++i, v >>= 4) s += digits[v & 15];
  return s + ".part";
}

// The files already in the folder, by lower-cased name.
std::map<std::string, std::string> existingnames(int dirfd) {
  std::map<std::string, std::string> names;
  int fd = ::dup(dirfd);
  if (fd < 0) return names;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return names;
  }
  ::rewinddir(dir);
  while (dirent* e = ::readdir(dir)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    // Of names differing only in case, the first in name order, as safepath finds it.
    auto [it, added] = names.emplace(lowerascii(n), std::string(n));
    if (!added && n < it->second) it->second = n;
  }
  ::closedir(dir);
  return names;
}


// libzip leaks what it set up for a method it cannot decrypt (the strong
// encryption flag, an unknown method); such a member is refused before opening.
bool methodunreadable(const zip_stat_t& st) {
  return (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE &&
         !zip_encryption_method_supported(st.encryption_method, 0);
}

// Which members a list of names and patterns selects. Plain file names are
// looked up by their lower-cased form, so a batch of thousands of names against
// an archive of thousands of members stays linear.
class Selection {
 public:
  explicit Selection(std::vector<std::string> specs) : specs_(std::move(specs)), used_(specs_.size(), false) {
    for (std::size_t s = 0; s < specs_.size(); ++s) {
      if (haswildcard(specs_[s]) || specs_[s].find_first_of("/\\") != std::string::npos)
        patterns_.push_back(s);
      else
        plain_[lowerascii(specs_[s])].push_back(s);
    }
  }

  // Whether the member is selected; every name that selects it counts as used.
  bool selects(const ZipMember& m) {
    const std::string_view file = lastpart(m.name);
    bool selected = false;
    if (auto named = plain_.find(lowerascii(file)); named != plain_.end()) {
      for (std::size_t s : named->second) used_[s] = true;
      selected = true;
    }
    for (std::size_t s : patterns_) {
      const std::string& pattern = specs_[s];
      const bool whole = pattern.find_first_of("/\\") != std::string::npos;
      if (zipnamematches(pattern, whole ? std::string_view(m.name) : file)) {
        used_[s] = true;
        selected = true;
      }
    }
    return selected;
  }

  // The names of `asked` (in the caller's spelling, one per name asked) that selected
  // nothing; patterns are never missing.
  std::vector<std::string> missing(const std::vector<std::string>& asked) const {
    std::vector<std::string> names;
    for (std::size_t s = 0; s < specs_.size(); ++s)
      if (!used_[s] && !haswildcard(specs_[s])) names.push_back(asked[s]);
    return names;
  }

 private:
  std::vector<std::string> specs_;
  std::vector<bool> used_;
  std::unordered_map<std::string, std::vector<std::size_t>> plain_;
  std::vector<std::size_t> patterns_;
};

// A new temporary file in the folder, or -1 with errno set.
int opentemporary(int dirfd, std::string& temp) {
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = temporaryname();
    fd = ::openat(dirfd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

// Copies an opened member into fd, checking the limits as bytes come out; why
// it stopped short, or empty when the member was read whole.
std::string inflateinto(zip_file_t* zf, int fd, const ZipLimits& limits, std::uint64_t stored,
                        std::vector<char>& buffer) {
  std::uint64_t inflated = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
    if (n < 0) return zip_error_strerror(zip_file_get_error(zf));
    if (n == 0) return {};
    inflated += static_cast<std::uint64_t>(n);
    if (std::string problem = overlimit(limits, inflated, stored); !problem.empty()) return problem;
    if (!writeall(fd, buffer.data(), static_cast<std::size_t>(n)))
      return std::string("write failed (") + std::strerror(errno) + ")";
  }
}

// Writes an opened member (which it closes) into the folder under `target`,
// through a temporary file renamed into place when whole; why it failed, or
// empty. A failed member leaves nothing behind.
std::string writemember(zip_file_t* zf, int dirfd, const std::string& folder, const std::string& target,
                        const ZipLimits& limits, std::uint64_t stored, std::vector<char>& buffer) {
  std::string temp;
  const int fd = opentemporary(dirfd, temp);
  if (fd < 0) {
    std::string problem = "cannot write into " + folder + " (" + std::strerror(errno) + ")";
    zip_fclose(zf);
    return problem;
  }
  std::string problem = inflateinto(zf, fd, limits, stored, buffer);
  const int closed = zip_fclose(zf);
  if (problem.empty() && closed != 0) problem = ziperrortext(closed);
  if (::close(fd) != 0 && problem.empty())
    problem = std::string("write failed (") + std::strerror(errno) + ")";
  if (problem.empty() && ::renameat(dirfd, temp.c_str(), dirfd, target.c_str()) != 0)
    problem = "cannot replace " + target + " (" + std::strerror(errno) + ")";
  if (!problem.empty()) ::unlinkat(dirfd, temp.c_str(), 0);
  return problem;
}

}  // namespace

bool zipnamematches(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  // Greedy match with one backtrack point for the last "*".
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || lowerascii(pattern[p]) == lowerascii(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

struct ZipComponent::Handle {
  zip_t* za = nullptr;
  std::vector<std::uint8_t> bytes;  // of an archive in memory
  ~Handle() {
    if (za) zip_discard(za);
  }
};

ZipComponent::ZipComponent() = default;

ZipComponent::~ZipComponent() { setpassword({}); }

void ZipComponent::close() {
  archive_.reset();
  members_.clear();
}

void ZipComponent::reset() {
  close();
  zipfilename_.clear();
  error_.clear();
  extrbasedir.clear();
  fspecargs.clear();
  extroverwrite = true;
  setpassword({});
}

void ZipComponent::setpassword(std::string_view password) {
  if (!password_.empty()) explicit_bzero(password_.data(), password_.size());
  password_.assign(password);
}

bool ZipComponent::list(std::string_view zipfilename) {
  close();
  zipfilename_ = zipfilename;
  error_.clear();
  int code = 0;
  zip_t* za = zip_open(zipfilename_.c_str(), ZIP_RDONLY, &code);
  if (!za) {
    error_ = std::string(lastpart(zipfilename_)) + ": cannot open the archive (" +
             ziperrortext(code) + ")";
    return false;
  }
  archive_ = std::make_unique<Handle>();
  archive_->za = za;
  readdirectory();
  return true;
}

bool ZipComponent::list(std::string_view name, std::vector<std::uint8_t> bytes) {
  close();
  zipfilename_ = name;
  error_.clear();
  auto handle = std::make_unique<Handle>();
  handle->bytes = std::move(bytes);
  zip_error_t e;
  zip_error_init(&e);
  zip_source_t* source = zip_source_buffer_create(handle->bytes.data(), handle->bytes.size(), 0, &e);
  zip_t* za = source ? zip_open_from_source(source, ZIP_RDONLY, &e) : nullptr;
  if (!za) {
    if (source) zip_source_free(source);
    error_ = std::string(lastpart(zipfilename_)) + ": cannot open the archive (" + zip_error_strerror(&e) + ")";
    zip_error_fini(&e);
    return false;
  }
  zip_error_fini(&e);
  handle->za = za;
  archive_ = std::move(handle);
  readdirectory();
  return true;
}

namespace {

std::function<std::string(std::string_view)>& unmarkednames() {
  static std::function<std::string(std::string_view)> names;
  return names;
}

// The member's name in UTF-8. A name the archive marks as UTF-8 (the flag, or
// Info-ZIP's UTF-8 field) is the same in libzip's strict reading as in its raw
// bytes; any other name whose bytes are not ASCII is in the code page of the
// system that wrote it.
std::string membername(zip_t* za, zip_uint64_t index, const char* guessed) {
  const auto& unmarked = unmarkednames();
  if (!unmarked) return guessed;
  const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
  const char* strict = zip_get_name(za, index, ZIP_FL_ENC_STRICT);
  if (!raw || !strict) return guessed;
  return std::string_view(raw) == strict ? std::string(raw) : unmarked(raw);
}

}  // namespace

void setunmarkedmembernames(std::function<std::string(std::string_view)> toutf8) {
  unmarkednames() = std::move(toutf8);
}

void ZipComponent::readdirectory() {
  zip_t* za = archive_->za;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  members_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  for (std::size_t i = 0; i < members_.size(); ++i) {
    zip_stat_t st;
    if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    ZipMember& m = members_[i];
    m.name = membername(za, i, st.name);
    m.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    m.compressedsize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    m.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    m.folder = !m.name.empty() && isseparator(m.name.back());
  }
}

ZipReport ZipComponent::extract() {
  ZipReport report;
  if (fspecargs.empty()) return report;
  if (!archive_) {
    report.errors.push_back(error_.empty() ? "no archive was listed" : error_);
    return report;
  }
  const std::string archive(lastpart(zipfilename_));
  const int dirfd = ::open(extrbasedir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd < 0) {
    report.errors.push_back(archive + ": cannot open the folder " + extrbasedir + " (" +
                            std::strerror(errno) + ")");
    return report;
  }
  std::map<std::string, std::string> existing = existingnames(dirfd);
  // The names as the archive spells them.
  std::vector<std::string> specs = fspecargs;
  if (membernames)
    for (std::string& spec : specs) spec = membernames(spec);
  Selection selection(std::move(specs));
  zip_t* za = archive_->za;
  std::vector<char> buffer(1 << 16);

  for (std::size_t i = 0; i < members_.size(); ++i) {
    const ZipMember& m = members_[i];
    if (m.folder || !selection.selects(m)) continue;
    const std::string_view file = lastpart(m.name);

    std::string why = refusal(m.name);
    if (why.empty()) why = typerefusal(za, i);
    if (why.empty() && (file.empty() || file == ".")) continue;  // a folder entry after all
    if (!why.empty()) {
      report.failmember(m.name, archive + ": " + m.name + ": refused, " + why);
      continue;
    }
    auto known = existing.find(lowerascii(file));
    if (known != existing.end() && !extroverwrite) continue;
    const std::string target = known != existing.end() ? known->second : std::string(file);
    const std::string failure = archive + ": " + m.name + ": ";
    if (std::string over = overlimit(limits, m.size, m.compressedsize); !over.empty()) {
      report.failmember(m.name, failure + over);
      continue;
    }
    if (zip_stat_t st; zip_stat_index(za, i, 0, &st) == 0 && methodunreadable(st)) {
      report.failmember(m.name, failure + "refused, encrypted by a method the player cannot read");
      continue;
    }
    zip_file_t* zf = zip_fopen_index_encrypted(za, i, 0, password_.empty() ? nullptr : password_.c_str());
    if (!zf) {
      report.failmember(m.name, failure + zip_error_strerror(zip_get_error(za)));
      zip_error_clear(za);
      continue;
    }
    if (std::string problem = writemember(zf, dirfd, extrbasedir, target, limits, m.compressedsize, buffer);
        !problem.empty()) {
      report.failmember(m.name, failure + problem);
      continue;
    }
    existing[lowerascii(file)] = target;
    report.written.push_back(target);
  }
  ::close(dirfd);

  report.missing = selection.missing(fspecargs);
  return report;
}

bool ZipComponent::read(std::string_view filename, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (!archive_) return false;
  zip_t* za = archive_->za;
  const std::string wanted = lowerascii(filename);
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const ZipMember& m = members_[i];
    if (m.folder || lowerascii(lastpart(m.name)) != wanted) continue;
    if (!refusal(m.name).empty() || !typerefusal(za, i).empty() ||
        !overlimit(limits, m.size, m.compressedsize).empty())
      return false;
    if (zip_stat_t st; zip_stat_index(za, i, 0, &st) != 0 || methodunreadable(st)) return false;
    zip_file_t* zf = zip_fopen_index_encrypted(za, i, 0, password_.empty() ? nullptr : password_.c_str());
    if (!zf) {
      zip_error_clear(za);
      return false;
    }
    // The declared size may lie: the buffer grows as bytes come, under the limits.
    bytes.resize(std::min<std::uint64_t>(m.size, std::uint64_t{1} << 24) + 1);
    std::uint64_t filled = 0;
    bool ok = true;
    for (;;) {
      if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
      const zip_int64_t n = zip_fread(zf, bytes.data() + filled, bytes.size() - filled);
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      filled += static_cast<std::uint64_t>(n);
      if (!overlimit(limits, filled, m.compressedsize).empty()) {
        ok = false;
        break;
      }
    }
    if (zip_fclose(zf) != 0) ok = false;
    bytes.resize(ok ? filled : 0);
    return ok;
  }
  return false;
}

ZipComponent& zipmaster() {
  static ZipComponent component;
  return component;
}

}  // namespace qv
