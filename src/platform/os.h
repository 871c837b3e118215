// The operating system's services for the start-up and shut-down: the documents
// folder, the private work folder, the single-instance lock and message boxes.
// Environment and message boxes go through OsServices, which tests replace.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

enum class MessageKind { information, warning, error };

class OsServices {
 public:
  virtual ~OsServices() = default;
  // An environment variable; nothing when it is not set.
  virtual std::optional<std::string> environment(const std::string& name) const;
  // A line on standard error, and a modal box with one OK button when there is
  // a display (DISPLAY or WAYLAND_DISPLAY set, SDL's video driver not the
  // offscreen or dummy one). Texts are UTF-8.
  virtual void messagebox(MessageKind kind, const std::string& caption, const std::string& text);
};

// The services in use: the system's own unless a test put others in place.
OsServices& osservices();
void setosservices(OsServices* services);  // nullptr puts the system's back

void showmessage(MessageKind kind, const std::string& caption, const std::string& text);

// A box of the program's own, shown when there is a display but SDL's box
// cannot be shown (on X11 it needs fonts a desktop may lack); none by default.
using MessageBoxFallback = std::function<void(MessageKind, const std::string&, const std::string&)>;
void setmessageboxfallback(MessageBoxFallback fallback);

// The user's documents folder: XDG_DOCUMENTS_DIR of user-dirs.dirs in
// $XDG_CONFIG_HOME (else ~/.config), else $HOME/Documents. It need not exist.
std::string documentsfolder();

// The folder private work folders go in: $XDG_RUNTIME_DIR, else $TMPDIR, else
// /tmp (each only when it is an absolute path to a folder); no trailing "/".
std::string gettemppath();

// The title as a folder name: the characters " * / : < > ? \ | and NUL dropped.
// A title left with nothing but dots and blanks counts as none and gives an
// empty text, so a non-empty result is always one plain name inside its parent.
std::string cleangametitle(std::string_view title);
// Whether cleangametitle keeps the byte c.
bool foldernamebyte(char c);

// Makes path a folder of ours, mode 0700: created when missing; an existing one
// is accepted only when it is a real folder (not a link) owned by this user.
bool makeprivatefolder(const std::string& path, std::string& error);

// Deletes every entry of the folder that is not a folder (links are deleted,
// never followed). Subfolders stay.
bool deletefilesin(const std::string& path, std::string& error);

// Removes the folder and everything below it without following any link; a
// path that is itself a link is refused and nothing is removed.
bool removefoldertree(const std::string& path, std::string& error);

// The single-instance lock: an flock on a lock file in gettemppath() whose name
// is made from the user id and the cleaned title, its bytes other than letters,
// digits, "-" and "_" written as %XX (long titles end in a hash).
std::string lockfilename(std::string_view title);

class InstanceLock {
 public:
  enum class Result { taken, heldelsewhere, failed };

  InstanceLock() = default;
  ~InstanceLock() { release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // heldelsewhere when another copy of the game holds it; failed (with error)
  // when the lock file cannot be made or is not a file of ours. With a folder
  // (the game's user folder) a lock file there, userlockname, is taken first:
  // copies that see different temporary folders share that one. A folder that
  // takes no file (read-only, not ours) leaves the copy guarded by the first
  // lock only, and folderproblem() says why.
  Result acquire(std::string_view title, std::string& error, const std::string& folder = {});
  // Removes the lock files and lets go; nothing when the lock is not held. A
  // copy that ends any other way lets go too: the system drops its locks.
  void release();
  bool held() const { return temp_.fd >= 0; }
  const std::string& path() const { return temp_.path; }
  const std::string& folderpath() const { return folder_.path; }
  const std::string& folderproblem() const { return folderproblem_; }

  struct File {
    int fd = -1;
    std::string path;
  };

 private:
  File temp_, folder_;
  std::string folderproblem_;
};

// The name of the lock file in the game's user folder.
inline constexpr const char* userlockname = "player.lock";

enum class WorkFolderResult { ready, otherinstance, failed };

// The start-up's work folder, in the order that keeps a second copy harmless:
// the lock for the (cleaned) title first (and the one in userfolder, when
// given); only when it is ours is
// gettemppath() + "/" + title made private and emptied of files (folders stay).
// folder receives the path when ready. An empty title fails.
WorkFolderResult openworkfolder(InstanceLock& lock, const std::string& title, std::string& folder,
                                std::string& error, const std::string& userfolder = {});

}  // namespace qv
