// The bundled demo game: it builds without a warning, its archives hold every
// medium its catalogues name, it loads without a warning, and every picture,
// sound, element and text its elements and scripts name is there. The player
// skips what it cannot find without a word, so a slip in the demo's source
// would otherwise show only as something missing on the screen.
#include <unistd.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "gamedata/expressions.h"
#include "gamedata/lookups.h"
#include "gamedata/textfields.h"
#include "gameloop/instancecheck.h"
#include "gameloop/readgamedat.h"
#include "gameloop/startupstates.h"
#include "gameloop/tickdriver.h"
#include "loader/loadertest.h"
#include "platform/audio.h"
#include "platform/image.h"
#include "platform/zip.h"
#include "support/builtgame.h"
#include "support/playerrun.h"
#include "support/readbuiltgame.h"
#include "support/world.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class DemoTest : public LoaderTest {
 protected:
  static void SetUpTestSuite() {
    game = new test::ScratchFolder;
    built = test::runprogram({test::gamebuilderpath(), "--key", test::passlinekeypath(),
                              PLAYER_SOURCE_DIR "/games/demo", (*game / "data").string()});
  }
  static void TearDownTestSuite() {
    delete game;
    game = nullptr;
  }

  void SetUp() override {
    LoaderTest::SetUp();
    ASSERT_EQ(built.status, 0) << built.output;
    host.onerrordialog = [this](const std::string& s) { errors.push_back(s); };
    zipmaster().reset();
    audio::init(audio::Output::buffer);
  }
  void TearDown() override {
    audio::shutdown();
    setgameloader({});
    zipmaster().reset();
    LoaderTest::TearDown();
  }

  // Loads the built demo at its own size, with a work and a user folder of the test's own.
  void load() {
    ASSERT_TRUE(test::readbuiltgame(game->path(), work.path(), 640, 400))
        << (errors.empty() ? "" : errors[0]);
  }

  static inline test::ScratchFolder* game = nullptr;
  static inline test::ProgramResult built;
  test::ScratchFolder work;
  StringList errors;
};

std::vector<std::string> catalogue(const Rmediaspeicher& pool) {
  std::vector<std::string> names;
  for (int i = 0; i <= 14999 && !pool.name[i].empty(); ++i)
    names.push_back(pool.name[i] + "." + pool.endung[i]);
  return names;
}

bool incatalogue(const Rmediaspeicher& pool, const std::string& name) {
  for (int i = 0; i <= 14999 && !pool.name[i].empty(); ++i)
    if (pool.name[i] == name) return true;
  return false;
}

struct Statement {
  std::string keyword;  // lower-cased
  std::string args;     // the text between the brackets
};

// The statements "keyword(args)" of a script's text, also those after a
// condition or inside a block; header words ("on", "row") count as keywords.
std::vector<Statement> statements(const std::string& text) {
  std::vector<Statement> out;
  for (std::size_t open = text.find('('); open != std::string::npos;
       open = text.find('(', open + 1)) {
    std::size_t close = text.find(')', open);
    if (close == std::string::npos) break;
    std::size_t end = open;
    while (end > 0 && text[end - 1] == ' ') --end;
    std::size_t begin = end;
    while (begin > 0 &&
           (std::isalpha(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '_'))
      --begin;
    out.push_back(
        {lowercase(text.substr(begin, end - begin)), text.substr(open + 1, close - open - 1)});
  }
  return out;
}

TEST_F(DemoTest, BuildsWithoutAWarning) {
  EXPECT_EQ(built.output.find("warning"), std::string::npos) << built.output;
  EXPECT_EQ(test::readfile(*game / "data/game.nfo"), "Moonlit Garden\r\n400\r\n640\r\n");
}

TEST_F(DemoTest, LoadsWithoutAWarning) {
  load();
  const std::string b = "\xA6";
  EXPECT_EQ(messages, (StringList{b + "Game.dat opened.. Fileversion : 3.4.",
                                  b + "All Game Data read :", b + "   3 Rooms.",
                                  b + "   2 Characters.", b + "   3 Items.", b + "   13 Objects.",
                                  b + "   5 Scripts.", b + "Game saved to slot 99.",
                                  b + "Gamefonts loaded (2).", b + "Starting first cutscene...",
                                  b + "...................................."}));
  EXPECT_EQ(mv.firstcutscene, "intro");
  ASSERT_GT(mv.mainscript, 0);
  EXPECT_EQ(mv.cutscenes[mv.mainscript].name, "main");
  EXPECT_TRUE(mv.taskbarshown);
  EXPECT_EQ(mv.rooms[mv.taskbarroom].name, "taskbar");
  EXPECT_TRUE(mv.rooms[mv.taskbarroom].has_itemmap);
  EXPECT_EQ(mv.mousestate.rightclick, 1);  // the right button steps through the verbs
  for (int n = 1; n <= 2; ++n) EXPECT_GT(mv.gamefonts[n].bmpcount, 0) << "font " << n;
  EXPECT_TRUE(mv.roomchars[1].walksound_on);
  EXPECT_NE(mv.roomchars[1].walksound, 0u);
}

TEST_F(DemoTest, EveryCatalogueEntryIsInItsArchive) {
  load();
  const std::pair<const char*, const Rmediaspeicher*> archives[] = {
      {"gfx.dat", &mv.imagepool},
      {"sfx.dat", &mv.soundpool},
      {"music.dat", &mv.musicpool},
      {"movie.dat", &mv.moviepool}};
  for (const auto& [archive, pool] : archives) {
    ZipComponent zip;
    ASSERT_TRUE(zip.list((*game / "data" / archive).string())) << zip.error();
    std::set<std::string> members;
    for (const auto& m : zip.members()) members.insert(m.name);
    std::vector<std::string> names = catalogue(*pool);
    EXPECT_FALSE(names.empty()) << archive;
    for (const auto& name : names) EXPECT_TRUE(members.count(name)) << archive << ": " << name;
  }
}

TEST_F(DemoTest, EveryNameItsElementsAndScriptsUseIsThere) {
  load();
  const auto& g = std::as_const(mv);  // reading, so that no empty table is filled
  auto picture = [](const std::string& name, const std::string& where) {
    if (!name.empty()) {
      EXPECT_NE(mediafile(name), "-1") << where << ": " << name;
    }
  };
  for (int c = 1; c <= 10; ++c)
    for (int f = 1; f <= 25; ++f) picture(g.mousestate.frame[c][f], "cursor");
  for (int i = 1; i <= g.itemcount; ++i)
    for (int s = 1; s <= 10; ++s)
      for (int f = 1; f <= 25; ++f) picture(g.gameitems[i].frame[s][f][1], g.gameitems[i].name);
  for (int t = 1; t <= 2000 && !g.gameobjs[t].name.empty(); ++t)
    for (int s = 1; s <= 10; ++s)
      for (int f = 1; f <= 30; ++f) {
        picture(g.gameobjs[t].frame[s][f].image1, g.gameobjs[t].name);
        picture(g.gameobjs[t].frame[s][f].image2, g.gameobjs[t].name);
      }
  for (int t = 1; t <= 300 && !g.characters[t].name.empty(); ++t)
    for (int a = 1; a <= 36; ++a)
      for (int f = 1; f <= 30; ++f) {
        picture(g.characters[t].frame[a][f].image1, g.characters[t].name);
        picture(g.characters[t].frame[a][f].image2, g.characters[t].name);
      }

  // Scripts of every kind, each with the sound list the loader unpacks for it.
  std::vector<std::pair<std::string, const StringList*>> scripts;
  auto sounds = [&](const StringList& exlist, const std::string& where) {
    for (const auto& s : exlist) EXPECT_TRUE(incatalogue(g.soundpool, s)) << where << ": " << s;
  };
  for (int r = 1; r <= g.roomcount; ++r) {
    const Rroom& room = g.rooms[r];
    picture(room.mainimage, room.name);
    picture(room.paraimage, room.name);
    scripts.emplace_back(room.name, &room.skript);
    sounds(room.exlist, room.name);
    for (int o = 1; o <= room.maxobj; ++o) {
      const Rroomobj& obj = room.objekt[o];
      EXPECT_GT(obj.sourcenum, 0) << room.name << ": " << obj.instance << " has no type";
      scripts.emplace_back(room.name + "/" + obj.instance, &obj.skript);
      sounds(obj.exlist, obj.instance);
    }
    for (int x = 1; x <= walkmapwidth; ++x)
      for (int y = 1; y <= walkmapheight; ++y) {
        const Rwalkcell& cell = room.walkmap.get()[x][y];
        if (!cell.script.allocated() || cell.script.get().empty()) continue;
        EXPECT_EQ(cell.scriptflag, 1)
            << room.name << " cell " << x << "," << y << " has a script the walk map does not mark";
        scripts.emplace_back(room.name + " cell", &cell.script.get());
      }
  }
  for (int c = 1; c <= g.roomcharcount; ++c) {
    const Rroomchar& rc = g.roomchars[c];
    EXPECT_GT(rc.sourcenum, 0) << rc.instance;
    EXPECT_GT(roomindex(rc.iswhere), 0) << rc.instance;
    if (!rc.walksound_name.empty()) sounds({rc.walksound_name}, rc.instance);
    scripts.emplace_back(rc.instance, &rc.charskript);
    sounds(rc.exlist, rc.instance);
  }
  for (int i = 1; i <= g.itemcount; ++i) {
    scripts.emplace_back(g.gameitems[i].name, &g.gameitems[i].skript);
    sounds(g.gameitems[i].exlist, g.gameitems[i].name);
  }
  for (int k = 1; k <= 5000 && !g.cutscenes[k].name.empty(); ++k) {
    scripts.emplace_back(g.cutscenes[k].name, &g.cutscenes[k].skript);
    sounds(g.cutscenes[k].exlist, g.cutscenes[k].name);
  }
  ASSERT_GT(scripts.size(), 20u);

  // Statements that name texts, sounds and music.
  const std::map<std::string, std::string> textkinds = {
      {"speech", "speech"},     {"offspeech", "offspeech"},
      {"showinfo", "showinfo"}, {"textout", "textout"},
      {"row", "row"},           {"setstring", "setstring"}};
  for (const auto& [where, script] : scripts) {
    std::string text;
    for (const auto& line : *script) text += line;
    for (const Statement& st : statements(text)) {
      std::string first = getfield(st.args, 1);
      if (st.keyword == "playsound" || st.keyword == "loopsound") {
        EXPECT_TRUE(incatalogue(g.soundpool, first)) << where << ": " << st.args;
      }
      if (st.keyword == "playmusic") {
        EXPECT_TRUE(incatalogue(g.musicpool, first)) << where << ": " << st.args;
      }
      if (st.keyword == "playvideo") {
        EXPECT_TRUE(incatalogue(g.moviepool, first)) << where << ": " << st.args;
      }
      if (st.keyword == "setparticles") {
        EXPECT_GT(objindex(first), 0) << where << ": " << st.args;
      }
      for (int f = 1; f <= 8; ++f) {
        std::string field = getfield(st.args, f);
        if (!field.starts_with("|#")) continue;
        auto kind = textkinds.find(st.keyword);
        ASSERT_NE(kind, textkinds.end()) << where << ": a text in " << st.keyword;
        EXPECT_NO_THROW(langtext(field, kind->second)) << where << ": " << st.args;
      }
    }
  }
}

// The game run headless from its start: the loader, the first cutscene with its
// title card, narrator and speech, and the hand-over to the player. Disabled
// until the room, wait, speech, text-line and focus commands are built: they
// are still empty, so the intro runs through in one tick and loads no room.
TEST_F(DemoTest, DISABLED_IntroRunsToItsEndAndHandsTheGardenerToThePlayer) {
  mv.gametitle = "qvtest-demo-" + std::to_string(::getpid());
  mv.gamestate = GameState::prepreloading;
  setgameloader([this] { load(); });
  {
    TickDriver run(1);
    ASSERT_TRUE(run.rununtil([] { return mv.gamestate == GameState::ingame; }, 500)) << gamestatename(mv.gamestate);
    ASSERT_TRUE(mv.cutmode.incutscene);
    EXPECT_TRUE(run.rununtil([] { return !mv.cutmode.incutscene; }, 50 * 60))
        << "the intro is still running";
    run.runticks(20);
    EXPECT_FALSE(run.closed());
  }
  gameinstancelock().release();
  EXPECT_EQ(mv.focuschar, "hero");
  ASSERT_GT(mv.currentroom, 0);
  EXPECT_EQ(mv.rooms[mv.currentroom].name, "garden");
  EXPECT_EQ(mv.fadestate, FadeState::voll);
  EXPECT_EQ(mv.currentmusic, "nightwalk");
  for (const std::string& line : messages)
    EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
}

// The player on the demo, headless: once the garden's music has begun it is
// heard without a break (the recording's every second has sound in it).
TEST_F(DemoTest, TheGardensMusicIsHeardThroughout) {
  const fs::path wav = work / "demo.wav";
  test::playerfolders(work.path());
  const auto r = test::runprogram({test::playerpath(), "--data",
                                   (*game / "data").string(), "--headless", "--ticks", "600",
                                   "--audio", wav.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string bytes = test::readfile(wav);
  std::vector<double> left;
  for (std::size_t i = 44; i + 4 <= bytes.size(); i += 4) {
    std::int16_t v;
    std::memcpy(&v, bytes.data() + i, 2);
    left.push_back(v / 32768.0);
  }
  std::size_t onset = 0;
  while (onset < left.size() && std::fabs(left[onset]) < 0.002) ++onset;
  const std::size_t second = 44100;
  ASSERT_LT(onset + 4 * second, left.size()) << "no music, or too little of it";
  for (std::size_t from = onset; from + second <= left.size(); from += second) {
    double sum = 0;
    for (std::size_t i = from; i < from + second; ++i) sum += left[i] * left[i];
    EXPECT_GT(std::sqrt(sum / second), 0.005) << "silence " << (from - onset) / second
                                               << " s after the music began";
  }
}

// The demo's flakes in a screenshot: #e8f0ff at 7/8 under the garden's bluish
// light is pale blue, where nothing else the demo draws in the garden is.
bool snowflakepixel(std::uint32_t argb) {
  const int red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF, blue = argb & 0xFF;
  return blue > 140 && blue > red + 30 && blue > green + 25;
}

// The mean colour of a square of side 2 * half + 1 around x, y.
std::array<double, 3> meancolour(const Image& img, int x, int y, int half) {
  std::array<double, 3> sum{};
  for (int v = y - half; v <= y + half; ++v)
    for (int u = x - half; u <= x + half; ++u) {
      const std::uint32_t c = img.argb(u, v);
      sum[0] += (c >> 16) & 0xFF;
      sum[1] += (c >> 8) & 0xFF;
      sum[2] += c & 0xFF;
    }
  for (double& channel : sum) channel /= (2 * half + 1) * (2 * half + 1);
  return sum;
}

// The mean row of the moon's pixels (pale yellow, where the stars are white)
// in the columns where the film's moon rises; -1 when none shows.
double moonrow(const Image& img) {
  double rows = 0;
  int count = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 400; x < 500; ++x) {
      const std::uint32_t c = img.argb(x, y);
      const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
      if (red > 190 && green > 180 && red - blue > 25) {
        rows += y;
        ++count;
      }
    }
  return count > 20 ? rows / count : -1;
}

// A picture of the built demo's graphics archive.
std::optional<Image> demopicture(const fs::path& data, const std::string& name) {
  const std::string settings = test::readfile(PLAYER_SOURCE_DIR "/games/demo/build.cfg");
  const std::string key = "\npassword = ";
  const std::size_t at = settings.find(key);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t from = at + key.size();
  ZipComponent zip;
  zip.setpassword(settings.substr(from, settings.find('\n', from) - from));
  std::vector<std::uint8_t> bytes;
  std::string why;
  if (!zip.list((data / "gfx.dat").string()) || !zip.read(name, bytes)) return std::nullopt;
  return decodeimage(bytes, why);
}

// The player on the demo, headless: the intro opens with the film of the moon
// rising over the garden, made of the demo's own pictures (the lawn as the
// garden's picture has it, the moon higher 40 ticks later), and in the
// garden snow drifts through the sky, where nothing else moves, and on down
// over the lawn, passing behind the bush.
TEST_F(DemoTest, TheIntroOpensWithTheFilmAndSnowFallsInTheGarden) {
  test::playerfolders(work.path());
  const fs::path film = work / "film.png", rising = work / "rising.png", risen = work / "risen.png",
                 snow1 = work / "snow1.png", snow2 = work / "snow2.png";
  const auto r = test::runprogram({test::playerpath(), "--data", (*game / "data").string(),
                                   "--headless", "--ticks", "410", "--shot", "30:" + film.string(),
                                   "--shot", "50:" + rising.string(), "--shot", "90:" + risen.string(),
                                   "--shot", "400:" + snow1.string(),
                                   "--shot", "410:" + snow2.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  std::string why;
  const auto a = loadimage(film.string(), why), a1 = loadimage(rising.string(), why),
             a2 = loadimage(risen.string(), why), b = loadimage(snow1.string(), why),
             c = loadimage(snow2.string(), why);
  ASSERT_TRUE(a && a1 && a2 && b && c) << why;
  const auto garden = demopicture(*game / "data", "garden.png");
  ASSERT_TRUE(garden);

  // The film shows the garden at half size on a screen of twice its size:
  // a screen pixel shows the garden's own pixel at the same place.
  const auto lawn = meancolour(*garden, 470, 300, 4), shown = meancolour(*a, 470, 300, 4);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(shown[k], lawn[k], 10.0) << "channel " << k;
  const double moonfirst = moonrow(*a1), moonlater = moonrow(*a2);
  EXPECT_GT(moonfirst, 0);
  EXPECT_GT(moonlater, 0);
  EXPECT_LT(moonlater, moonfirst - 20) << "the moon does not rise";

  int moved = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < b->width; ++x) moved += b->argb(x, y) != c->argb(x, y);
  EXPECT_GT(moved, 20);
  // Flakes on the lawn below the flowers, away from the gardener.
  int flakes = 0;
  for (int y = 270; y < 336; ++y)
    for (int x = 150; x < 420; ++x) {
      if (x >= 270 && x < 330 && y < 310) continue;
      flakes += snowflakepixel(b->argb(x, y)) + snowflakepixel(c->argb(x, y));
    }
  EXPECT_GT(flakes, 10);
  // None over the heart of the bush, which stands in front of the snow.
  int overbush = 0;
  for (int y = 306; y < 330; ++y)
    for (int x = 50; x < 90; ++x) overbush += snowflakepixel(b->argb(x, y)) + snowflakepixel(c->argb(x, y));
  EXPECT_EQ(overbush, 0);
}

// Pixels of the demo's controls lines (225, 230, 255 in full) in the band at
// the top of the screen where they stand, per row.
std::vector<int> controlsrows(const Image& img) {
  std::vector<int> rows(44);
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < img.width; ++x) rows[y] += (img.argb(x, y) & 0xFFFFFFu) == 0xE1E6FFu;
  return rows;
}

// The player on the demo, headless: with the intro skipped at once, the
// controls still stand at the top of the garden, both lines, until the right
// button first picks a verb.
TEST_F(DemoTest, TheControlsStandAtTheTopUntilAVerbIsChosen) {
  test::playerfolders(work.path());
  const fs::path shown = work / "shown.png", gone = work / "gone.png";
  const auto r = test::runprogram({test::playerpath(), "--data", (*game / "data").string(),
                                   "--headless", "--ticks", "440", "--events",
                                   TEST_SOURCE_DIR "/demo/controls.events",
                                   "--shot", "400:" + shown.string(), "--shot", "440:" + gone.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  std::string why;
  const auto a = loadimage(shown.string(), why), b = loadimage(gone.string(), why);
  ASSERT_TRUE(a && b) << why;
  const std::vector<int> before = controlsrows(*a), after = controlsrows(*b);
  // The first line's letters above row 22, the second's below it.
  EXPECT_GT(std::accumulate(before.begin(), before.begin() + 22, 0), 50);
  EXPECT_GT(std::accumulate(before.begin() + 22, before.end(), 0), 50);
  EXPECT_EQ(std::accumulate(after.begin(), after.end(), 0), 0);
}

// Pixels of the gardener's speech colour (255, 224, 160 in full).
int speechpixels(const Image& img) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) n += (img.argb(x, y) & 0xFFFFFFu) == 0xFFE0A0u;
  return n;
}

// The player on the demo, headless (verbbuttons.events): with "Use" chosen,
// each of the task bar's buttons does its job and the gardener says nothing;
// the menu button's menu saves. After NEW from the menu the controls stand at
// the top again, as in a first game, though "Use" was chosen before.
TEST_F(DemoTest, TheTaskBarsButtonsWorkUnderAVerbAndANewGameShowsTheControls) {
  test::playerfolders(work.path());
  struct Shot {
    int tick;
    const char* after;
  };
  // The menu button's shot comes once SAVE has closed its menu: the words
  // a verb's lookup found for the gardener would be spoken then.
  const Shot shots[] = {{500, "the left arrow"}, {570, "the right arrow"}, {699, "the menu button"},
                        {1050, "NEW"}};
  std::vector<std::string> args = {test::playerpath(), "--data", (*game / "data").string(), "--headless",
                                   "--ticks", "1100", "--events", TEST_SOURCE_DIR "/demo/verbbuttons.events",
                                   "--log", "-"};
  for (const Shot& s : shots)
    args.insert(args.end(), {"--shot", std::to_string(s.tick) + ":" + (work / (std::to_string(s.tick) + ".png")).string()});
  const auto r = test::runprogram(args);
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<Image> pictures;
  for (const Shot& s : shots) {
    std::string why;
    auto img = loadimage((work / (std::to_string(s.tick) + ".png")).string(), why);
    ASSERT_TRUE(img) << why;
    pictures.push_back(std::move(*img));
  }
  for (std::size_t k = 0; k + 1 < std::size(shots); ++k)
    EXPECT_EQ(speechpixels(pictures[k]), 0) << "the gardener speaks after " << shots[k].after;
  // SAVE in the menu the button opened, then NEW.
  const std::size_t saved = r.output.find("Game saved to slot 1.");
  ASSERT_NE(saved, std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Saveslot 99 loaded.", saved), std::string::npos) << r.output;
  const std::vector<int> rows = controlsrows(pictures.back());
  EXPECT_GT(std::accumulate(rows.begin(), rows.begin() + 22, 0), 50);
  EXPECT_GT(std::accumulate(rows.begin() + 22, rows.end(), 0), 50);
}

}  // namespace
}  // namespace qv
