#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <limits>
#include <random>
#include <type_traits>
#include <utility>

#include "gamedata/folders.h"
#include "gamedata/hostservices.h"
#include "gamedata/initialstate.h"
#include "gamedata/memberreader.h"
#include "gamedata/memberreaders.h"
#include "gamedata/savefields.h"
#include "gamedata/savegames.h"
#include "loadertest.h"
#include "memberfixtures.h"
#include "support/storedslots.h"
#include "support/world.h"

namespace qv {
namespace {

namespace fx = fixtures;
namespace fs = std::filesystem;

// A small game as the loader leaves it, then moved on as play would.
void makegame() {
  mv.cellsize = 20;
  readelements(fx::elements(fx::join({fx::itemblock("key"), fx::objectblock("door"), fx::characterblock("hero"),
                                      fx::roomcharblock("bob", "hero", "hall", 100, 200, 2), fx::roomblock("hall"),
                                      fx::roomobjblock("door1", "door", 5, 6), fx::roomblock("cellar")})));
  readscripts({"x", "x", "//Cutscene intro", "say(a)", "//Cutscene talk", "row 1"});
  mv.gamebools[1].name = "lamp";
  mv.firstcutscene = "intro";
  setdefaultvalues();
}

void play() {
  mv.currentroom = 1;
  mv.focuschar = "bob";
  mv.timerslots[4] = "setobj (door1 ; 2)";
  mv.timercounts[4] = 30;
  mv.timerslots[9] = "say(\"hi; there\")";
  mv.timercounts[9] = 5;
  mv.gamebools[1].checked = true;
  mv.gameints[1] = {"plain", false, "", 42, 2.5};
  mv.gameints[2] = {"s", true, "a;b \"quoted\"", 0, 0};
  mv.gameints[3] = {"edge", true, " \"both ends\" ", 0, 0};
  mv.textlines[7].realtext = "Hello; \"you\"";
  mv.textlines[7].showntext = "Hello";
  mv.textlines[7].name = "greet";
  mv.textlines[7].pos = {10.0f, 20.0f};
  mv.textlines[7].sollpos = {10, 20};
  mv.inventories[2] = {"key"};
  mv.inventorycounts[2].Add(3);
  Rroomchar& bob = mv.roomchars[1];
  bob.inventory[1] = {"key", "coin"};
  bob.inventorycount[1].Add(1);
  bob.inventorycount[1].Add(7);
  bob.zustandspeicher[3] = 9;
  mv.rooms[1].objekt.edit()[1].zustand = 2;
  mv.rooms[1].objekt.edit()[1].zustand_speicher[2] = 5;
  Rwalkmap& map = mv.rooms[2].walkmap.edit();
  for (int x = 1; x <= walkmapwidth; ++x)
    for (int y = 1; y <= walkmapheight; ++y) map[x][y].blocked = (y != 40 && y != 41) || x == 3;
  mv.objgroups[4].name = "doors";
  mv.objgroups[4].objs[1] = "door1";
  mv.effects.fog_on = true;
  mv.effects.fog_alphaist = mv.effects.fog_alphasoll = 0xFF000000u;
  mv.lightnings[2].color = 0xFF00FF00u;
  mv.lightnings[2].active = true;
  mv.textmode.rows[2][1][4] = 0;
  mv.functionslots[1].scriptname = "talk";
  mv.functionslots[1].loopcount = -1;
  mv.particlesetup.amount = 40;
  mv.runfactor = 1.5;
}

bool hasbool(const std::string& name) {
  for (const RGamebool& b : mv.gamebools)
    if (b.name == name) return true;
  return false;
}

class SaveTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    root = fs::path(TEST_BINARY_DIR) / "savetest";
    fs::remove_all(root);
    fs::create_directories(root / "user" / "saves");
    fs::create_directories(root / "work");
    fresh();
  }
  void fresh() {
    resetmainvars();
    test::gamescreen();
    mv.userpath = (root / "user").string();
    mv.temppath = (root / "work").string();
    makegame();
  }
  fs::path root;
};

TEST_F(SaveTest, RoundTripGivesTheSameFile) {
  play();
  std::string first = savefiletext();
  fresh();
  StringList statements = applysavefile(first, "save.001");
  EXPECT_EQ(savefiletext(), first);
  EXPECT_EQ(mv.timerslots[1], "setobj (door1 ; 2)");
  EXPECT_EQ(mv.timerslots[2], "say(\"hi; there\")");
  EXPECT_EQ(mv.timerslots[3], "");
  EXPECT_EQ(mv.gameints[2].text, "a;b \"quoted\"");
  EXPECT_EQ(mv.gameints[3].text, " \"both ends\" ");
  EXPECT_EQ(mv.textlines[7].realtext, "Hello; \"you\"");
  EXPECT_EQ(mv.textlines[7].name, "greet");
  EXPECT_EQ(mv.effects.fog_alphaist, 0xFF000000u);
  EXPECT_EQ(mv.lightnings[2].color, 0xFF00FF00u);
  EXPECT_EQ(mv.roomchars[1].inventorycount[1].Get(1), 7);
  EXPECT_EQ(mv.roomchars[1].lastwalkto, (TPoint{99, 99}));
  EXPECT_EQ(mv.rooms[2].walkmap.get()[3][40].blocked, 1);
  EXPECT_EQ(mv.rooms[2].walkmap.get()[4][41].blocked, 0);
  EXPECT_EQ(mv.functionslots[1].scriptpart, StringList{"row 1"});
  EXPECT_EQ(statements, (StringList{"setwalksound (bob ; Step)", "setparticles (nix;40;151;0;0;0)"}));
}

// Fills every field a record description names with a value of its kind.
class Randomize {
 public:
  explicit Randomize(std::mt19937& g) : g_(g) {}
  template <class T, class Miss = savefield::Required>
  void integer(T& v, Miss miss = {}) {
    if constexpr (std::is_same_v<Miss, savefield::Range>) {
      v = static_cast<T>(pick(miss.lo, miss.hi));
    } else {
      using L = std::numeric_limits<T>;
      v = static_cast<T>(pick(std::max<long long>(L::min(), -100000), std::min<long long>(L::max(), 100000)));
    }
  }
  template <class Miss = savefield::Required>
  void flag(bool& v, Miss = {}) {
    v = pick(0, 1);
  }
  template <class T>
  void unsign(T& v) {
    v = static_cast<T>(pick(0, 4294967295LL));
  }
  void yesno(bool& v) { v = pick(0, 1); }
  template <class T, class Miss = savefield::Required>
  void real(T& v, Miss = {}) {
    v = static_cast<T>(pick(-40000, 40000) / 16.0);  // exact in a float
  }
  template <class T, class Miss = savefield::Required>
  void rounded(T& v, Miss = {}) {
    v = static_cast<T>(pick(-3000, 3000));
  }
  void digit(int& v, int max) { v = static_cast<int>(pick(0, max)); }
  // Texts hold what the record line cannot carry as it stands.
  void text(std::string& v) { v = word(" ;\"aZ\xAF\r\n\xE4"); }
  void name(std::string& v) { v = word("abcxyz"); }
  void constant(const char*) {}
  void endline() {}

 private:
  long long pick(long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(g_); }
  std::string word(std::string_view letters) {
    std::string s(static_cast<std::size_t>(pick(1, 8)), ' ');
    for (char& c : s) c = letters[static_cast<std::size_t>(pick(0, static_cast<long long>(letters.size()) - 1))];
    return s;
  }
  std::mt19937& g_;
};

// Every field a record description names, as text, in description order.
class Collect {
 public:
  StringList fields;
  template <class T, class... Miss>
  void integer(const T& v, const Miss&...) {
    fields.push_back(std::to_string(static_cast<long long>(v)));
  }
  template <class... Miss>
  void flag(const bool& v, const Miss&...) {
    fields.push_back(v ? "true" : "false");
  }
  template <class T>
  void unsign(const T& v) {
    fields.push_back(std::to_string(v));
  }
  void yesno(const bool& v) { flag(v); }
  template <class T, class... Miss>
  void real(const T& v, const Miss&...) {
    char s[64];
    std::snprintf(s, sizeof s, "%a", static_cast<double>(v));
    fields.push_back(s);
  }
  template <class T, class... Miss>
  void rounded(const T& v, const Miss&... m) {
    real(v, m...);
  }
  void digit(const int& v, int) { integer(v); }
  void text(const std::string& v) { fields.push_back(v); }
  void name(const std::string& v) { fields.push_back(v); }
  void constant(const char*) {}
  void endline() {}
};

// One record of each kind of the small game, through its description.
template <class Visit>
void eachrecord(Visit& v, double& timerspeed, bool& antialias) {
  booleanfields(v, mv.gamebools[1]);
  variablefields(v, mv.gameints[1]);
  functionfields(v, mv.functionslots[1]);
  textlinefields(v, mv.textlines[7]);
  itemfields(v, mv.gameitems[1]);
  roomfields(v, mv.rooms[1]);
  objectfields(v, mv.rooms[1].objekt.edit()[1]);
  groupfields(v, mv.objgroups[4]);
  characterfields(v, mv.roomchars[1], mv.roomchars[1].walksound_name);
  particlefields(v, mv.particlesetup);
  effectfields(v, mv.effects, timerspeed, antialias);
  zoomfields(v, mv.effects);
  lightningfields(v, mv.lightnings[3]);
  languagefields(v, mv.langnum);
  runfactorfields(v, mv.runfactor);
}

// Writing reads the tables: it stores no element the game never reached.
TEST_F(SaveTest, WritingStoresNoTableElement) {
  play();
  savefiletext();
  EXPECT_FALSE(mv.rooms.stored(maxrooms));
  EXPECT_FALSE(mv.roomchars.stored(maxroomchars));
  EXPECT_FALSE(mv.gameitems.stored(maxitems));
  EXPECT_FALSE(mv.gamebools.stored(maxgamebools));
  EXPECT_FALSE(mv.gameints.stored(maxgameints));
  EXPECT_FALSE(mv.cutscenes.stored(maxcutscenes));
}

// Finding the room of a record reads the room table: loading stores no room
// the game does not have.
TEST_F(SaveTest, LoadingStoresNoRoomTheGameDoesNotHave) {
  play();
  const std::string text = savefiletext();
  fresh();
  const long before = storedslots(mv.rooms);
  (void)applysavefile(text, "save.001");
  EXPECT_EQ(storedslots(mv.rooms), before);
  EXPECT_FALSE(mv.rooms.stored(maxrooms));
  EXPECT_EQ(mv.rooms[1].objekt.get()[1].zustand, 2);  // the records still found their rooms
}

TEST_F(SaveTest, EveryFieldOfEveryRecordComesBack) {
  std::mt19937 random(20261216);
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    fresh();
    mv.functionslots[1].scriptname = "talk";  // the key: a function slot runs a script
    Randomize fill(random);
    double speed = 0;
    bool filter = false;
    eachrecord(fill, speed, filter);
    mv.effects.super8_on = false;  // a running super8 starts its flicker again when loaded
    host.settimerspeed(speed);
    host.setantialias(filter);
    Collect saved;
    eachrecord(saved, speed, filter);
    std::string text = savefiletext();

    fresh();
    host.settimerspeed(50);
    host.setantialias(false);
    StringList statements = applysavefile(text, "save.001");
    // The walk sound comes back through the statement the loader hands on.
    const std::string head = "setwalksound (bob ; ";
    ASSERT_FALSE(statements.empty());
    ASSERT_EQ(statements.front().rfind(head, 0), 0u) << statements.front();
    mv.roomchars[1].walksound_name = statements.front().substr(head.size(), statements.front().size() - head.size() - 1);
    speed = host.timerspeed();
    filter = host.antialias();
    Collect loaded;
    eachrecord(loaded, speed, filter);
    EXPECT_EQ(loaded.fields, saved.fields);
    EXPECT_EQ(savefiletext(), text);
  }
}

// Loading gives the state of the save, whatever play removed or created since:
// the restart point brings back a removed object and drops a boolean created
// in play, and a later save keeps both as they were.
TEST_F(SaveTest, LoadingRestoresRemovedObjectsAndCreatedBooleans) {
  std::string start = savefiletext();
  Rroomobj& door = mv.rooms[1].objekt.edit()[1];
  door.instance.clear();
  mv.gamebools[2] = {"found", true};
  // A second object of the same name in the room is told apart by its slot.
  Rroomobj& twin = mv.rooms[1].objekt.edit()[5];
  twin.instance = "door2";
  std::string later = savefiletext();
  twin.instance = "door1";
  twin.zustand = 7;
  door.instance = "door1";
  door.zustand = 3;
  std::string twins = savefiletext();

  (void)applysavefile(start, "restart.sav");
  EXPECT_EQ(mv.rooms[1].objekt.get()[1].instance, "door1");
  EXPECT_EQ(mv.rooms[1].objekt.get()[5].instance, "");
  EXPECT_FALSE(hasbool("found"));
  EXPECT_TRUE(hasbool("lamp"));

  fresh();
  (void)applysavefile(later, "save.001");
  EXPECT_EQ(mv.rooms[1].objekt.get()[1].instance, "");
  EXPECT_EQ(mv.rooms[1].objekt.get()[5].instance, "door2");
  EXPECT_TRUE(hasbool("found"));
  EXPECT_TRUE(mv.gamebools[2].checked);

  fresh();
  (void)applysavefile(twins, "save.002");
  EXPECT_EQ(mv.rooms[1].objekt.get()[1].zustand, 3);
  EXPECT_EQ(mv.rooms[1].objekt.get()[5].instance, "door1");
  EXPECT_EQ(mv.rooms[1].objekt.get()[5].zustand, 7);
  EXPECT_EQ(savefiletext(), twins);
}

TEST_F(SaveTest, ATextLineWithoutTextComesBackFree) {
  mv.textlines[8].name = "ghost";
  mv.textlines[9].realtext = "x";
  std::string text = savefiletext();
  fresh();
  (void)applysavefile(text, "save.001");
  EXPECT_EQ(mv.textlines[8].name, "");
  EXPECT_EQ(mv.textlines[9].name, "9");
}

TEST_F(SaveTest, TheFormatsFieldReaderStillGetsUsableValues) {
  play();
  std::string text = savefiletext();
  // The record line of the variable keeps its six fields; ";" travels as the macron.
  EXPECT_NE(text.find("\r\ni;s;0;yes;\"a\xAF" "b \"quoted\"\";0\r\nix;"), std::string::npos);
  // Drop this player's extension lines: what remains is read as the format gives it.
  StringList lines = splitlines(text);
  std::string plain;
  for (const auto& l : lines)
    if (!startswith(l, "ix;") && !startswith(l, "zx;") && !startswith(l, "e;") && l != "bx" && !startswith(l, "ox;"))
      plain += l + "\n";
  fresh();
  mv.rooms[1].objekt.edit()[2].instance = "extra";
  mv.gamebools[3] = {"later", true};
  (void)applysavefile(plain, "save.002");
  EXPECT_EQ(mv.gameints[2].text, "a\xAF" "b \"quoted\"");
  EXPECT_EQ(mv.gameints[3].text, " \"both ends\" ");
  EXPECT_EQ(mv.gameints[1].wert, 42);
  // Objects and booleans the records do not name stay as they are.
  EXPECT_EQ(mv.rooms[1].objekt.get()[2].instance, "extra");
  EXPECT_TRUE(hasbool("later"));
  EXPECT_EQ(mv.rooms[1].objekt.get()[1].zustand, 2);
}

TEST_F(SaveTest, TruncatedOrDamagedSavesChangeNothing) {
  play();
  std::string good = savefiletext();
  StringList lines = splitlines(good);
  fresh();
  std::string before = savefiletext();
  Watchdog dog(120);
  // A cut right after the inventories reads as a file without tagged records,
  // which the format allows.
  std::size_t plain = static_cast<std::size_t>(std::find(lines.begin(), lines.end(), "t;intro") - lines.begin());
  for (std::size_t n = 0; n + 1 < lines.size(); n += (n < 60 ? 1 : 37)) {
    if (n == plain) continue;
    std::string cut;
    for (std::size_t k = 0; k < n; ++k) cut += lines[k] + "\r\n";
    EXPECT_THROW((void)applysavefile(cut, "save.003"), LoadError) << n;
  }
  // Cut inside the last lines: the trailer, and the record the format ends with.
  for (std::size_t back : {3u, 11u, 15u}) EXPECT_THROW((void)applysavefile(good.substr(0, good.size() - back), "s"), LoadError);
  std::string injected = good;
  injected.replace(injected.find(";Step\r\n"), 7, ";a) ; quit(\r\n");
  EXPECT_THROW((void)applysavefile(injected, "save.003"), LoadError);
  std::string damaged = good;
  damaged.replace(damaged.find("i;plain;42"), 10, "i;plain;4x");
  EXPECT_THROW((void)applysavefile(damaged, "save.003"), LoadError);
  std::string badindex = good;
  badindex.replace(badindex.find("\r\nz;7;"), 6, "\r\nz;1001;");
  EXPECT_THROW((void)applysavefile(badindex, "save.003"), LoadError);
  EXPECT_EQ(savefiletext(), before);
}

// The player's own lines after a group, a walking character and in a text
// scene: they bring back the offsets, the step and the scene's place; a
// damaged one refuses the file before anything changes; a file of an earlier
// version without them loads with none of them, as it did.
TEST_F(SaveTest, TheOwnLinesOfGroupsStepsAndTextScenes) {
  play();
  mv.objgroups[4].objs[2] = "door1";
  mv.objgroups[4].objxy[1] = {0, 0};
  mv.objgroups[4].objxy[2] = {25, -7};
  mv.roomchars[1].walkpixel = {-5.5f, 0};
  mv.roomchars[1].walkrest = {0.25f, -1};
  mv.textmode.intextscene = true;
  mv.textmode.name_of_scene = "talk";
  mv.textmode.currentlevel = 1;
  mv.textmode.x = 10;
  mv.textmode.y = 60;
  mv.textmode.width = 300;
  mv.textmode.itemsize = 25;
  const std::string good = savefiletext();
  for (const char* line : {"\r\ngx;4;0;0;25;-7;", "\r\ncx;bob;-5.5;0;0.25;-1\r\n", "\r\nsx;10;60;300;25\r\n"})
    ASSERT_NE(good.find(line), std::string::npos) << line;

  fresh();
  (void)applysavefile(good, "save.001");
  EXPECT_EQ(mv.objgroups[4].objxy[2], (TPoint{25, -7}));
  EXPECT_EQ(mv.roomchars[1].walkpixel, (TPoint2{-5.5f, 0}));
  EXPECT_EQ(mv.roomchars[1].walkrest, (TPoint2{0.25f, -1}));
  EXPECT_EQ(mv.textmode.x, 10);
  EXPECT_EQ(mv.textmode.y, 60);
  EXPECT_EQ(mv.textmode.width, 300);
  EXPECT_EQ(mv.textmode.itemsize, 25);
  EXPECT_TRUE(mv.textscenefadein);

  struct Damage {
    const char* from;
    const char* to;
  };
  const Damage damages[] = {
      {"\r\ngx;4;0;0;25;", "\r\ngx;4;0;0;2x;"},       {"\r\ngx;4;0;0;25;", "\r\ngx;4;0;0;1000001;"},
      {"\r\ncx;bob;-5.5;", "\r\ncx;bob;-1000.5;"},    {"\r\ncx;bob;-5.5;", "\r\ncx;bob;nan;"},
      {"\r\ncx;bob;-5.5;0;0.25;-1\r\n", "\r\ncx;bob;-5.5;0\r\n"}, {"\r\nsx;10;", "\r\nsx;-10;"},
      {"\r\nsx;10;60;300;25\r\n", "\r\nsx;10;60\r\n"},
  };
  int refused = 0;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.to);
    std::string damaged = good;
    const std::size_t at = damaged.find(d.from);
    ASSERT_NE(at, std::string::npos);
    damaged.replace(at, std::string_view(d.from).size(), d.to);
    fresh();
    const std::string before = savefiletext();
    EXPECT_THROW((void)applysavefile(damaged, "save.001"), LoadError);
    EXPECT_EQ(savefiletext(), before);
    ++refused;
  }
  EXPECT_EQ(refused, static_cast<int>(std::size(damages)));

  // Without the lines, and with the trailer counting the lines that are left.
  StringList lines = splitlines(good);
  std::erase_if(lines, [](const std::string& l) {
    return l.starts_with("gx;") || l.starts_with("cx;") || l.starts_with("sx;") || l.starts_with("e;");
  });
  std::string old;
  for (const std::string& l : lines) old += l + "\r\n";
  old += "e;" + std::to_string(lines.size()) + "\r\n";
  fresh();
  mv.objgroups[4].objxy[2] = {1, 1};
  mv.roomchars[1].walkpixel = {2, 2};
  (void)applysavefile(old, "save.001");
  EXPECT_EQ(mv.objgroups[4].objxy[2], (TPoint{0, 0}));
  EXPECT_EQ(mv.roomchars[1].walkpixel, (TPoint2{0, 0}));
  EXPECT_EQ(mv.textmode.x, 0);
  EXPECT_EQ(mv.textmode.width, 0);
  EXPECT_TRUE(mv.textmode.intextscene);
}

TEST_F(SaveTest, AFileEndingAfterTheInventoriesLoadsTheHeader) {
  (void)applysavefile("bob\nbob\n1;500;2\n1\n0\n-1\n3\n0\n0\n0\nsay(x)\n7\nend\n0\n0\n\nnext\nnext\nnext\nnext\nnext\nend\n",
                "save.004");
  EXPECT_EQ(mv.focuschar, "bob");
  EXPECT_EQ(mv.musiclevel, 500);
  EXPECT_EQ(mv.inventorynum, 2);
  EXPECT_EQ(mv.timerslots[1], "say(x)");
}

TEST_F(SaveTest, SlotsFilesAndMessages) {
  play();
  EXPECT_EQ(savefilename(3), "save.003");
  EXPECT_EQ(savefilename(10), "save.010");
  EXPECT_EQ(savefilename(99), "restart.sav");
  ASSERT_TRUE(savegame(3));
  EXPECT_TRUE(fs::exists(root / "user" / "saves" / "save.003"));
  ASSERT_TRUE(savegame(99));
  EXPECT_TRUE(fs::exists(root / "work" / "restart.sav"));
  EXPECT_EQ(messages.back(), "\xA6" "Game saved to slot 99.");

  std::string saved = savefiletext();
  fresh();
  mv.fadestate = FadeState::voll;
  EXPECT_EQ(loadgame(4), StringList{});  // no such file: nothing happens
  EXPECT_EQ(mv.fadestate, FadeState::voll);
  // No slot below -1: its folder is not entered either.
  setcurrentfolder(root.string());
  const std::string before = currentfolder();
  for (int slot : {-2, -100, -2147483647 - 1}) {
    EXPECT_EQ(loadgame(slot), StringList{});
    EXPECT_EQ(currentfolder(), before) << "slot " << slot;
  }
  EXPECT_EQ(mv.fadestate, FadeState::voll);
  EXPECT_EQ(loadgame(3), StringList{});  // a room is shown: only the fade-out starts
  EXPECT_EQ(mv.fadestate, FadeState::fadeout);
  EXPECT_EQ(mv.pendingloadslot, 3);
  EXPECT_EQ(mv.pendingaction, "\"loadgame\"");
  EXPECT_EQ(mv.focuschar, "\"none\"");
  mv.fadestate = FadeState::leer;
  StringList statements = loadgame(-1);
  EXPECT_EQ(messages.back(), "\xA6" "Saveslot 3 loaded.");
  EXPECT_EQ(savefiletext(), saved);
  EXPECT_EQ(statements.back(), "loadroom (hall)");
}

TEST_F(SaveTest, AFailedWriteKeepsTheOldSave) {
  ASSERT_TRUE(savegame(5));
  std::string old;
  {
    std::ifstream in(root / "user" / "saves" / "save.005", std::ios::binary);
    old.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The write fails half-way: the file size limit stops it (root ignores
  // read-only folders, so permissions cannot make it fail).
  play();
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &small);
  bool ok = static_cast<bool>(savegame(5));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(ok);
  EXPECT_NE(messages.back().find("Game not saved to slot 5"), std::string::npos);
  std::ifstream in(root / "user" / "saves" / "save.005", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
}

TEST_F(SaveTest, AMissingFolderIsReportedNotSaved) {
  mv.userpath = (root / "nouser").string();
  EXPECT_FALSE(savegame(2));
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find("Game not saved to slot 2"), std::string::npos);
}

// With the screen empty, or while a room is shown: then it is refused before
// the fade-out starts, and the room stays shown.
TEST_F(SaveTest, ABrokenSaveIsReportedAndChangesNothing) {
  // A slot each: a message repeated at once would not be logged again.
  for (auto [slot, fade] : {std::pair{6, FadeState::leer}, std::pair{7, FadeState::voll}}) {
    SCOPED_TRACE(slot);
    const std::string name = savefilename(slot);
    std::ofstream(root / "user" / "saves" / name) << "bob\nbob\nnonsense\n";
    mv.fadestate = fade;
    mv.fadevalue = 200;
    mv.transitionstyle = 3;
    std::string before = savefiletext();
    messages.clear();
    EXPECT_EQ(loadgame(slot), StringList{});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.back().find("Saveslot " + std::to_string(slot) + " not loaded: " + name), std::string::npos)
        << messages.back();
    EXPECT_EQ(savefiletext(), before);
    EXPECT_EQ(mv.fadestate, fade);
    EXPECT_EQ(mv.fadevalue, 200);
    EXPECT_EQ(mv.transitionstyle, 3);
    EXPECT_EQ(mv.pendingaction, "");
  }
}

// The deferred load applies the file as it was checked when it was asked for.
TEST_F(SaveTest, ADeferredLoadAppliesTheFileItChecked) {
  play();
  ASSERT_TRUE(savegame(3));
  const std::string saved = savefiletext();
  fresh();
  mv.fadestate = FadeState::voll;
  EXPECT_EQ(loadgame(3), StringList{});
  ASSERT_EQ(mv.fadestate, FadeState::fadeout);
  std::ofstream(root / "user" / "saves" / "save.003") << "cut";
  mv.fadestate = FadeState::leer;
  (void)loadgame(-1);
  EXPECT_EQ(messages.back(), "\xA6" "Saveslot 3 loaded.");
  EXPECT_EQ(savefiletext(), saved);
}

}  // namespace
}  // namespace qv
