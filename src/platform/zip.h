// The zip component: opens an archive, reads its directory and extracts every
// member or the named ones into a folder, with a password that, once set, holds
// for every later extraction (traditional PKWARE and AES).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// What one member may hold when inflated. Declared sizes can lie, so the limits
// are checked against the declared size first and again against the bytes as
// they come out.
struct ZipLimits {
  std::uint64_t maxsize = std::uint64_t{512} << 20;  // bytes of one member
  // Inflated bytes per stored byte, checked once a member has grown past
  // ratiofrom bytes (small members of one colour compress far better).
  std::uint64_t maxratio = 200;
  std::uint64_t ratiofrom = std::uint64_t{16} << 20;
};

struct ZipMember {
  std::string name;  // UTF-8: as stored, or converted (see setunmarkedmembernames)
  std::uint64_t size = 0;            // as declared
  std::uint64_t compressedsize = 0;  // as declared
  bool encrypted = false;
  bool folder = false;  // a folder entry ("name/"): never extracted
};

// What one extract() did. Members asked for by plain name that the archive
// lacks are only listed in `missing`: callers skip them silently.
struct ZipReport {
  std::vector<std::string> written;  // file names as they now stand in the folder
  std::vector<std::string> missing;
  std::vector<std::string> errors;   // one line per archive or member that failed
  std::vector<std::string> failed;   // the members among them, by their stored names
  bool ok() const { return errors.empty(); }
  void failmember(const std::string& member, std::string why) {
    failed.push_back(member);
    errors.push_back(std::move(why));
  }
};

class ZipComponent {
 public:
  ZipComponent();
  ~ZipComponent();
  ZipComponent(const ZipComponent&) = delete;
  ZipComponent& operator=(const ZipComponent&) = delete;

  // Names the archive and reads its directory. A missing or damaged archive
  // gives false; error() says why and the next extract() reports it again.
  bool list(std::string_view zipfilename);
  // The same for an archive held in memory (a member of another one), named
  // `name` in messages.
  bool list(std::string_view name, std::vector<std::uint8_t> bytes);
  const std::string& zipfilename() const { return zipfilename_; }
  const std::vector<ZipMember>& members() const { return members_; }
  const std::string& error() const { return error_; }

  // The folder extract() writes into; it must exist.
  std::string extrbasedir;
  // What extract() takes: member names or patterns ("*" and "?"; "*.*" is every
  // member), compared without regard to ASCII case. A pattern without a folder
  // separator is compared with the member's file name, one with a separator with
  // its whole name. An empty list extracts nothing.
  std::vector<std::string> fspecargs;
  // How a name of fspecargs is spelt in the archive (UTF-8), when the caller's
  // names are in another encoding; none: as they stand. Kept by reset().
  std::function<std::string(std::string_view)> membernames;
  // Replace files that exist already (on by default, as the loader sets it).
  bool extroverwrite = true;
  // Members beyond these limits are refused with a message naming the archive,
  // the member and the limit, and nothing of them is left in the folder.
  ZipLimits limits;

  // Kept for every later extraction until replaced; an empty text means none.
  // It is never logged or reported.
  void setpassword(std::string_view password);
  bool haspassword() const { return !password_.empty(); }
  // The other component's password, for a second component reading the same archives.
  void sharepassword(const ZipComponent& from) { setpassword(from.password_); }

  // Writes each selected member into extrbasedir under its file name (folders in
  // the stored name are dropped). A member is written to a temporary file and
  // renamed when whole, so a failed member leaves nothing. A file in the folder
  // whose name differs only in ASCII case is the one replaced. Members whose
  // name is absolute, has a drive prefix or a ".." part, and links or other
  // special files, are refused with a message.
  ZipReport extract();

  // The bytes of the member whose file name matches (ignoring ASCII case), read
  // into memory under the same refusals and limits as extract(); nothing is
  // written. False when there is no such member or it cannot be read.
  bool read(std::string_view filename, std::vector<std::uint8_t>& bytes);

  // Back to the state after construction: no archive, no password, empty lists.
  void reset();

 private:
  void close();
  void readdirectory();

  struct Handle;
  std::unique_ptr<Handle> archive_;
  std::string zipfilename_;
  std::string error_;
  std::vector<ZipMember> members_;
  std::string password_;
};

// The program's one zip component, shared by the loader, the sound loader and
// the commands: its password and options persist for the whole run.
ZipComponent& zipmaster();

// How the member names that an archive does not mark as UTF-8 read, in every
// archive opened from now on: toutf8 converts such a name's stored bytes to
// UTF-8 (an archive made where file names are written in a double-byte code
// page). Without it (the default) libzip reads them: as UTF-8 where they are
// valid UTF-8, else as CP437. Set before any archive is read on another thread.
void setunmarkedmembernames(std::function<std::string(std::string_view)> toutf8);

// True when name matches pattern ("*" any run, "?" one character), ignoring
// ASCII case; "*.*" matches every name.
bool zipnamematches(std::string_view pattern, std::string_view name);

}  // namespace qv
