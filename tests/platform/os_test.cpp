// The system services: XDG folders from a made-up environment, game titles as
// folder names, the private work folder against links, the instance lock.
#include "platform/os.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "support/scratchfolder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::names;
using test::readfile;
using test::ScratchFolder;
using test::writefile;
using Names = std::set<std::string>;

// Stands in for the system services so each test decides the environment: a variable answers only
// if the test has put it into env, and every other name reads as unset.
class FakeOs : public OsServices {
 public:
  std::map<std::string, std::string> env;
  std::optional<std::string> environment(const std::string& name) const override {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  }
};

// Uses lstat, so a symbolic link reports its own mode, not its target's; the mask keeps the
// permission bits with setuid, setgid and sticky.
mode_t modeof(const std::string& path) {
  struct stat st;
  EXPECT_EQ(lstat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// SetUp points HOME at a scratch folder and installs the fake; TearDown uninstalls it before the
// fixture and its FakeOs are destroyed, so no later code reaches a destroyed object.
class OsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os.env["HOME"] = home.path();
    setosservices(&os);
  }
  void TearDown() override { setosservices(nullptr); }
  FakeOs os;
  ScratchFolder home;
};

TEST_F(OsTest, DocumentsFolderFromUserDirs) {
  // With no user-dirs file the answer falls back to $HOME/Documents.
  EXPECT_EQ(documentsfolder(), home.file("Documents"));
  fs::create_directories(home.file(".config"));
  struct Case {
    const char* file;
    std::string expected;
  } cases[] = {
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home.file("Dokumente")},
      {"XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", home.path()},
      {"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", home.file("Documents")},
      {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", home.file("Documents")},
      {"XDG_DOCUMENTS_DIR=\"$HOMEWARD\"\n", home.file("Documents")},
  };
  // Only a quoted value that is absolute or starts with $HOME followed by a slash or the end is
  // taken, and a trailing slash is dropped; unquoted, relative and $HOMEWARD values all fall back
  // to $HOME/Documents.
  for (const Case& c : cases) {
    writefile(home.file(".config/user-dirs.dirs"), c.file);
    EXPECT_EQ(documentsfolder(), c.expected) << c.file;
  }
  ScratchFolder config;
  writefile(config.file("user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Elsewhere\"\n");
  // XDG_CONFIG_HOME replaces $HOME/.config as the place the user-dirs file is read from.
  os.env["XDG_CONFIG_HOME"] = config.path();
  EXPECT_EQ(documentsfolder(), home.file("Elsewhere"));
}

TEST_F(OsTest, TempFolderPrefersRuntimeDir) {
  ScratchFolder runtime, tmp;
  // The order traced below: an existing XDG_RUNTIME_DIR first, then an absolute TMPDIR with its
  // trailing slash removed, then /tmp.
  EXPECT_EQ(gettemppath(), "/tmp");
  os.env["TMPDIR"] = tmp.path() + "/";
  EXPECT_EQ(gettemppath(), tmp.path());
  os.env["XDG_RUNTIME_DIR"] = runtime.path();
  EXPECT_EQ(gettemppath(), runtime.path());
  // A runtime folder that does not exist is skipped rather than returned.
  os.env["XDG_RUNTIME_DIR"] = runtime.file("missing");
  EXPECT_EQ(gettemppath(), tmp.path());
  os.env["TMPDIR"] = "relative";
  EXPECT_EQ(gettemppath(), "/tmp");
}

TEST(GameTitle, CleanedTitleIsEmptyOrOneNameInsideItsParent) {
  struct Case {
    std::string title;
    std::string cleaned;
  } cases[] = {
      {"A:B*C", "ABC"},
      {"..", ""},
      {".", ""},
      {" . . ", ""},
      {"\"*/:<>?\\|", ""},
      {"../..", ""},
      {"..\\..\\etc", "....etc"},
      {std::string("..\0/x", 5), "..x"},
      {std::string(".\0.", 3), ""},
      {"My Game.", "My Game."},
  };
  // The cases show separators, reserved characters and NULs removed, and names left as only dots
  // and spaces emptied; "..\\..\\etc" becomes "....etc", which is one ordinary name.
  for (const Case& c : cases) {
    const std::string cleaned = cleangametitle(c.title);
    EXPECT_EQ(cleaned, c.cleaned) << c.title;
    if (cleaned.empty()) continue;
    const fs::path parent = "/base/folder";
    // After normalising, a non-empty cleaned title must still be a single name directly inside the
    // parent folder.
    EXPECT_EQ((parent / cleaned).lexically_normal().parent_path(), parent) << c.title;
    EXPECT_EQ(lockfilename(c.title).find('/'), std::string::npos);
  }
  // The lock name carries the effective user id and percent-encodes the space; a 1000-character
  // title still gives a name under 200 characters that differs from the 999-character one.
  EXPECT_EQ(lockfilename("My Game"), "quovex-" + std::to_string(geteuid()) + "-My%20Game.lock");
  EXPECT_LT(lockfilename(std::string(1000, 'x')).size(), 200u);
  EXPECT_NE(lockfilename(std::string(1000, 'x')), lockfilename(std::string(999, 'x')));
}

TEST(WorkFolder, MadePrivateAndNeverALink) {
  ScratchFolder tmp;
  std::string error;
  const std::string work = tmp.file("Game");
  // A new folder is made with mode 0700, and an existing one is put back to 0700.
  ASSERT_TRUE(makeprivatefolder(work, error)) << error;
  EXPECT_EQ(modeof(work), 0700u);
  chmod(work.c_str(), 0755);
  ASSERT_TRUE(makeprivatefolder(work, error)) << "an existing folder of ours is taken";
  EXPECT_EQ(modeof(work), 0700u);

  fs::create_directory(tmp.file("elsewhere"));
  chmod((tmp.file("elsewhere")).c_str(), 0755);
  fs::create_directory_symlink(tmp.file("elsewhere"), tmp.file("Linked"));
  // A symbolic link to a folder is refused with a message containing "refused", and the target's
  // 0755 mode is not changed.
  EXPECT_FALSE(makeprivatefolder(tmp.file("Linked"), error));
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
  EXPECT_EQ(modeof(tmp.file("elsewhere")), 0755u) << "the link's target is left alone";

  writefile(tmp.file("AFile"), "x");
  // A plain file in the folder's place and a missing parent folder both fail.
  EXPECT_FALSE(makeprivatefolder(tmp.file("AFile"), error));
  EXPECT_FALSE(makeprivatefolder(tmp.file("missing/Game"), error));
}

TEST(WorkFolder, EmptiedAndRemovedWithoutFollowingLinks) {
  ScratchFolder tmp;
  std::string error;
  const std::string work = tmp.file("work");
  const std::string outside = tmp.file("outside");
  fs::create_directories(work + "/music/deep");
  fs::create_directories(outside);
  writefile(outside + "/sentinel", "keep");
  writefile(work + "/a.png", "a");
  writefile(work + "/music/m.ogg", "m");
  writefile(work + "/music/deep/d", "d");
  fs::create_symlink(outside + "/sentinel", work + "/filelink");
  fs::create_directory_symlink(outside, work + "/folderlink");
  fs::create_directory_symlink(outside, work + "/music/deep/folderlink");

  // Only the top level is cleared of files and links, the link to a folder included; subfolders
  // stay with their contents, so music keeps m.ogg and deep.
  ASSERT_TRUE(deletefilesin(work, error)) << error;
  EXPECT_EQ(names(work), Names{"music"});
  EXPECT_EQ(names(work + "/music"), (Names{"deep", "m.ogg"}));

  fs::create_directory_symlink(work, tmp.file("worklink"));
  // A link to a folder is not removed as a tree, and the folder it points at keeps its files.
  EXPECT_FALSE(removefoldertree(tmp.file("worklink"), error));
  EXPECT_TRUE(fs::exists(work + "/music/m.ogg"));

  // Removing the real tree unlinks the nested folder link without entering it, so the sentinel
  // outside survives.
  ASSERT_TRUE(removefoldertree(work, error)) << error;
  EXPECT_FALSE(fs::exists(work));
  EXPECT_EQ(names(outside), Names{"sentinel"});
  EXPECT_EQ(readfile(outside + "/sentinel"), "keep");
}

TEST_F(OsTest, OneCopyHoldsTheLock) {
  ScratchFolder tmp;
  os.env["TMPDIR"] = tmp.path();
  std::string error;
  InstanceLock first, second;
  // Even "..", whose cleaned title is empty, gets a lock, placed directly in TMPDIR.
  ASSERT_EQ(first.acquire("..", error), InstanceLock::Result::taken) << error;
  EXPECT_EQ(fs::path(first.path()).parent_path(), tmp.path());
  EXPECT_EQ(second.acquire("..", error), InstanceLock::Result::heldelsewhere);
  EXPECT_FALSE(second.held());
  // Release deletes the lock file, after which the refused second lock can take it.
  first.release();
  EXPECT_FALSE(fs::exists(first.path()));
  EXPECT_EQ(second.acquire("..", error), InstanceLock::Result::taken);

  const std::string other = tmp.file(lockfilename("Other"));
  // A link already sitting at the lock file's name makes acquiring fail, and the missing target is
  // never created through it.
  fs::create_symlink(tmp.file("target"), other);
  InstanceLock third;
  EXPECT_EQ(third.acquire("Other", error), InstanceLock::Result::failed);
  EXPECT_FALSE(fs::exists(tmp.file("target"))) << "the link is never followed";
}

// Copies with different temporary folders meet at the lock file in the user
// folder; a user folder that takes no lock file leaves the first lock alone
// guarding, with the reason kept.
TEST_F(OsTest, TheUserFolderLockCatchesACopyWithAnotherTemporaryFolder) {
  ScratchFolder tmp;
  fs::create_directories(tmp.file("run1"));
  fs::create_directories(tmp.file("run2"));
  fs::create_directories(tmp.file("user"));
  std::string error;
  InstanceLock first, second;
  os.env["TMPDIR"] = tmp.file("run1");
  // The third argument adds a lock file named userlockname in that user folder, shared by copies
  // whatever their TMPDIR.
  ASSERT_EQ(first.acquire("Game", error, tmp.file("user")), InstanceLock::Result::taken) << error;
  EXPECT_EQ(first.folderpath(), tmp.file(std::string("user/") + userlockname));
  os.env["TMPDIR"] = tmp.file("run2");
  EXPECT_EQ(second.acquire("Game", error, tmp.file("user")), InstanceLock::Result::heldelsewhere);
  // The refused copy leaves its own temporary folder empty.
  EXPECT_TRUE(fs::is_empty(tmp.file("run2"))) << "the second copy made no lock of its own";
  first.release();
  EXPECT_FALSE(fs::exists(tmp.file(std::string("user/") + userlockname)));

  InstanceLock third;
  // A user folder that cannot take the lock file does not stop the temporary lock; folderproblem
  // keeps the reason.
  ASSERT_EQ(third.acquire("Game", error, tmp.file("nosuch")), InstanceLock::Result::taken) << error;
  EXPECT_TRUE(third.held());
  EXPECT_NE(third.folderproblem().find("cannot open the lock file"), std::string::npos)
      << third.folderproblem();
}

TEST_F(OsTest, SecondCopyTouchesNoWorkFolder) {
  ScratchFolder tmp;
  os.env["TMPDIR"] = tmp.path();
  std::string error, folder;
  fs::create_directory(tmp.file("Game"));
  writefile(tmp.file("Game/extracted.png"), "from the first copy");
  InstanceLock first, second;
  // The first copy empties the existing work folder and sets it to 0700.
  ASSERT_EQ(openworkfolder(first, "Game", folder, error), WorkFolderResult::ready) << error;
  EXPECT_EQ(folder, tmp.file("Game"));
  EXPECT_TRUE(names(folder).empty()) << "the first copy starts with an empty work folder";
  EXPECT_EQ(modeof(folder), 0700u);

  writefile(tmp.file("Game/extracted.png"), "in use");
  std::string other;
  // A second copy is told another instance runs, gets no folder and leaves the files in use
  // untouched.
  EXPECT_EQ(openworkfolder(second, "Game", other, error), WorkFolderResult::otherinstance);
  EXPECT_EQ(other, "");
  EXPECT_EQ(readfile(tmp.file("Game/extracted.png")), "in use");

  InstanceLock third;
  // Both titles are refused and no lock stays held.
  EXPECT_EQ(openworkfolder(third, "..", other, error), WorkFolderResult::failed);
  EXPECT_EQ(openworkfolder(third, "a/b", other, error), WorkFolderResult::failed);
  EXPECT_FALSE(third.held());
}

TEST_F(OsTest, HeadlessMessagesGoToStandardError) {
  // DISPLAY is set, yet the offscreen video driver alone sends messages to standard error.
  os.env["DISPLAY"] = ":0";
  os.env["SDL_VIDEODRIVER"] = "offscreen";
  struct Case {
    MessageKind kind;
    const char* caption;
    const char* line;
  } cases[] = {
      {MessageKind::error, "Quovex", "player: error: Quovex: data\\game.dat could not be found!\n"},
      // A caption that only names the level is not said twice.
      {MessageKind::error, "Error", "player: error: data\\game.dat could not be found!\n"},
      {MessageKind::warning, "warning", "player: warning: data\\game.dat could not be found!\n"},
  };
  // Output is "player: level: caption: text", with the caption left out when it only repeats the
  // level name, as "Error" and "warning" do.
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    showmessage(c.kind, c.caption, "data\\game.dat could not be found!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
}

}  // namespace
}  // namespace qv
