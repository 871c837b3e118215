// How often loading a game opens its files: a script's loadgame with a room
// shown and with the screen empty, restart and the built-in menu's LOAD each
// read a save file once, counted by the kernel's reports of the files opened.
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "gamedata/messagelist.h"
#include "gamedata/savegames.h"
#include "gameloop/menu.h"
#include "loopfixture.h"
#include "support/scratchfolder.h"

using namespace qv;
using namespace qv::testing;

namespace {

// The opens of the files in watched folders, by file name. A file's open and
// its close are both watched, so two reads of one file never stand as two
// equal reports in a row, which the kernel would merge into one.
class FileOpens {
 public:
  FileOpens() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~FileOpens() {
    if (fd_ >= 0) close(fd_);
  }
  FileOpens(const FileOpens&) = delete;
  FileOpens& operator=(const FileOpens&) = delete;

  bool watch(const std::string& folder) {
    return fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE) >= 0;
  }

  // The opens reported since the last call.
  std::map<std::string, int> take() {
    std::map<std::string, int> opens;
    alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) return opens;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((e->mask & IN_OPEN) && e->len > 0) ++opens[e->name];
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
  }

 private:
  int fd_;
};

class SaveLoadReads : public LoopTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folders.file("saves"));
    std::filesystem::create_directories(folders.file("work"));
    fresh();
    // The restart point and slot 1 differ in one number.
    docommand("setnum(score;7)");
    ASSERT_TRUE(savegame(99));
    docommand("setnum(score;42)");
    ASSERT_TRUE(savegame(1));
    ASSERT_TRUE(opens.watch(folders.file("saves")));
    ASSERT_TRUE(opens.watch(folders.file("work")));
  }

  // The game in its room, as before any load.
  void fresh() {
    LoopTest::SetUp();
    test::rooms({"hall"});
    mv.userpath = folders.path();
    mv.temppath = folders.file("work");
    cutscene({"wait(1)"});
    mv.cutmode.incutscene = false;
    mv.firstcutscene = "intro";
    docommand("setnum(score;0)");
    mv.konsole.liste.clear();
  }

  // The loads logged, in order.
  static std::vector<std::string> loads() {
    std::vector<std::string> seen;
    for (const std::string& line : mv.konsole.liste)
      if (line.find(" loaded.") != std::string::npos) seen.push_back(line.substr(line.find("Saveslot")));
    return seen;
  }

  test::ScratchFolder folders;
  FileOpens opens;
};

void menuload() {
  togglebuiltinmenu();
  ASSERT_TRUE(mv.builtinmenu);
  mv.menuslot = 1;
  mv.menuchoice = "load";
  menuclick();
}

TEST_F(SaveLoadReads, EachLoadReadsItsFileOnce) {
  struct Case {
    const char* what;
    bool roomshown;
    std::function<void()> load;
    int slotreads, restartreads;
    std::vector<std::string> loaded;
    int score;
  } cases[] = {
      {"loadgame, room shown", true, [] { docommand("loadgame(1)"); }, 1, 0, {"Saveslot 1 loaded."}, 42},
      {"loadgame, screen empty", false, [] { docommand("loadgame(1)"); }, 1, 0, {"Saveslot 1 loaded."}, 42},
      {"restart, room shown", true, [] { docommand("restart()"); }, 0, 1, {"Saveslot 99 loaded."}, 7},
      {"restart, screen empty", false, [] { docommand("restart()"); }, 0, 1, {"Saveslot 99 loaded."}, 7},
      // With a room shown the slot's load replaces the restart point's before
      // the screen is empty; with the screen empty both are applied in turn.
      {"menu LOAD, room shown", true, menuload, 1, 0, {"Saveslot 1 loaded."}, 42},
      {"menu LOAD, screen empty", false, menuload, 1, 1, {"Saveslot 99 loaded.", "Saveslot 1 loaded."}, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    mv.fadestate = c.roomshown ? FadeState::voll : FadeState::leer;
    (void)opens.take();
    c.load();
    // The fade-out ends and the deferred load runs from the tick.
    for (int t = 0; t < 100 && loads().size() < c.loaded.size(); ++t) tick();
    EXPECT_EQ(loads(), c.loaded);
    EXPECT_EQ(num("score"), c.score);
    std::map<std::string, int> read = opens.take();
    EXPECT_EQ(read["save.001"], c.slotreads);
    EXPECT_EQ(read["restart.sav"], c.restartreads);
  }
}

}  // namespace
