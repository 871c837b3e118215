// Media members damaged inside their archives: the player says so on standard
// error, one line an archive with the count and the names, and plays on. A
// media archive missing or damaged as a whole is a warning too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/builtgame.h"
#include "support/playerrun.h"
#include "support/scratchfolder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::uint32_t little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Inverts up to 400 bytes of member's stored data in the zip archive, after the
// 12 bytes of its encryption header; false when the archive has no such member.
bool damagemember(const fs::path& archive, const std::string& member) {
  std::string bytes = test::readfile(archive);
  for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4)) {
    const std::uint32_t stored = little(bytes, at + 20, 4), namelength = little(bytes, at + 28, 2);
    if (bytes.compare(at + 46, namelength, member) != 0 || namelength != member.size()) continue;
    const std::size_t local = little(bytes, at + 42, 4);
    const std::size_t data = local + 30 + little(bytes, local + 26, 2) + little(bytes, local + 28, 2);
    for (std::size_t i = data + 12; i < data + std::min<std::size_t>(stored, 412); ++i) bytes[i] = static_cast<char>(~bytes[i]);
    test::writefile(archive, bytes);
    return true;
  }
  return false;
}

std::vector<std::string> lineswith(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find(part) != std::string::npos) found.push_back(line);
  return found;
}

TEST(DamagedMedia, OneWarningAnArchiveAndTheGamePlaysOn) {
  test::BuiltGame game("minimal");
  ASSERT_TRUE(game.ok()) << game.result().output;
  // The item's picture (read while the game loads), the first room's (read
  // when it is entered) and the one piece of music.
  ASSERT_TRUE(damagemember(game.data() / "gfx.dat", "key.png"));
  ASSERT_TRUE(damagemember(game.data() / "gfx.dat", "hall.png"));
  ASSERT_TRUE(damagemember(game.data() / "music.dat", "theme.ogg"));
  const fs::path log = game.folder() / "run.log";
  const auto r = test::runprogram(test::ownfoldersplayer(game.folder().path(), game.data(),
                                                         {"--ticks", "300", "--log", log.string()}));
  EXPECT_EQ(r.status, 0) << r.output;

  const std::vector<std::string> pictures = lineswith(r.output, "gfx.dat");
  ASSERT_EQ(pictures.size(), 1u) << r.output;
  EXPECT_EQ(pictures[0].rfind("player: warning: gfx.dat: 2 members could not be read (", 0), 0u) << pictures[0];
  EXPECT_NE(pictures[0].find("key.png"), std::string::npos) << pictures[0];
  EXPECT_NE(pictures[0].find("hall.png"), std::string::npos) << pictures[0];
  EXPECT_EQ(lineswith(r.output, "music.dat"),
            std::vector<std::string>{"player: warning: music.dat: 1 member could not be read (theme.ogg); "
                                     "the game plays on without it, and the message list says why"})
      << r.output;

  // The list has each member's reason, and the game went on into its room.
  const std::string logged = test::readfile(log);
  EXPECT_EQ(lineswith(logged, "gfx.dat: hall.png: ").size(), 1u) << logged;
  EXPECT_EQ(lineswith(logged, "gfx.dat: key.png: ").size(), 1u) << logged;
  EXPECT_NE(logged.find("Room loaded \"hall\"."), std::string::npos) << logged;
}

// A picture that the archive holds whole but that is cut short (an item's
// picture, read while the game loads) is one of the members that could not be
// read: the same warning line names it.
TEST(DamagedMedia, APictureThatDoesNotDecodeIsWarnedOfAsUnreadable) {
  test::ScratchFolder made;
  const fs::path png = made / "key.png";
  const auto drawn = test::runprogram({"convert", "-size", "16x16", "xc:#d0a030", png.string()});
  ASSERT_EQ(drawn.status, 0) << drawn.output;
  std::string bytes = test::readfile(png);
  ASSERT_GT(bytes.size(), 60u);
  bytes.resize(60);
  std::string recipes;
  for (const std::string& line : lineswith(test::readfile(test::fixturepath("minimal") + "/images/recipes.txt"), ""))
    if (line.rfind("key.png:", 0) != 0) recipes += line + "\n";
  test::BuiltGame game("minimal", {{"images/recipes.txt", recipes}, {"images/key.png", bytes}});
  ASSERT_TRUE(game.ok()) << game.result().output;
  const fs::path log = game.folder() / "run.log";
  const auto r = test::runprogram(test::ownfoldersplayer(game.folder().path(), game.data(),
                                                         {"--ticks", "300", "--log", log.string()}));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(lineswith(r.output, "gfx.dat"),
            std::vector<std::string>{"player: warning: gfx.dat: 1 member could not be read (key.png); "
                                     "the game plays on without it, and the message list says why"})
      << r.output;
  const std::string logged = test::readfile(log);
  EXPECT_FALSE(lineswith(logged, "key.png").empty()) << logged;
  EXPECT_NE(logged.find("Room loaded \"hall\"."), std::string::npos) << logged;
}

// The strongest amplitude of a tone of hz in any tenth of a second of the
// left channel of the player's 16-bit stereo recording at 44100 Hz.
double strongesttone(const std::string& wav, double hz) {
  constexpr std::size_t rate = 44100, window = rate / 10;
  std::vector<float> left;
  for (std::size_t i = 44; i + 4 <= wav.size(); i += 4) {
    std::int16_t v;
    std::memcpy(&v, wav.data() + i, 2);
    left.push_back(static_cast<float>(v) / 32768.0f);
  }
  double most = 0;
  for (std::size_t a = 0; a + window <= left.size(); a += window / 2) {
    double re = 0, im = 0;
    for (std::size_t i = a; i < a + window; ++i) {
      const double phase = 2 * M_PI * hz * static_cast<double>(i) / rate;
      re += left[i] * std::cos(phase);
      im += left[i] * std::sin(phase);
    }
    most = std::max(most, 2 * std::hypot(re, im) / window);
  }
  return most;
}

// sfx.dat, music.dat and movie.dat each missing, empty, garbage or cut short:
// a warning that names it, and the game plays with the other two. The intro
// plays the door's sound (made 660 Hz here) and the video (its sound is
// 440 Hz), the hall's enter block its music (220 Hz).
TEST(DamagedMedia, AMissingOrDamagedMediaArchiveIsAWarningAndTheOthersPlay) {
  std::string scripts = test::readfile(test::fixturepath("minimal") + "/game.003");
  const std::string intro = "//Cutscene intro\nloadroom(hall)\n";
  scripts.replace(scripts.find(intro), intro.size(), intro + "playsound(door)\nplayvideo(intro)\n");
  test::BuiltGame game("minimal",
                       {{"game.003", scripts}, {"sounds/recipes.txt", "door.wav: tone 660 0.2\nstep.wav: noise 0.1\n"}});
  ASSERT_TRUE(game.ok()) << game.result().output;
  const std::map<std::string, std::string> without = {
      {"sfx.dat", "sounds."}, {"music.dat", "music."}, {"movie.dat", "videos."}};
  const std::vector<std::string> damages = {"missing", "empty", "garbage", "cut short"};
  struct Run {
    std::string archive, damage;
    fs::path work;
    test::ProgramResult result;
  };
  std::vector<Run> runs;
  for (const auto& [archive, what] : without)
    for (const std::string& damage : damages) {
      const fs::path work = game.folder() / (archive + "-" + damage);
      fs::create_directories(work);
      fs::copy(game.data(), work / "data", fs::copy_options::recursive);
      const fs::path file = work / "data" / archive;
      if (damage == "missing") {
        fs::remove(file);
      } else if (damage == "empty") {
        test::writefile(file, "");
      } else if (damage == "garbage") {
        test::writefile(file, std::string(5000, '\x5a'));
      } else {
        const std::string whole = test::readfile(file);
        ASSERT_GT(whole.size(), 3000u) << archive;
        test::writefile(file, whole.substr(0, 3000));
      }
      runs.push_back({archive, damage, work, {}});
    }
  std::vector<std::future<void>> going;
  for (Run& run : runs)
    going.push_back(std::async(std::launch::async, [&run] {
      run.result = test::runprogram(test::ownfoldersplayer(
          run.work, run.work / "data",
          {"--ticks", "250", "--log", (run.work / "log.txt").string(), "--audio", (run.work / "run.wav").string()}));
    }));
  for (auto& g : going) g.get();

  for (const Run& run : runs) {
    SCOPED_TRACE(run.archive + " " + run.damage);
    EXPECT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_EQ(run.result.output.find("error"), std::string::npos) << run.result.output;
    const std::string path = (run.work / "data" / run.archive).string();
    const std::string warning =
        run.damage == "missing" ? path + " could not be found: the game plays without " + without.at(run.archive)
                                : path + " cannot be read: " + run.archive +
                                      ": cannot open the archive (Not a zip archive); the game plays without " +
                                      without.at(run.archive);
    EXPECT_EQ(lineswith(run.result.output, run.archive), std::vector<std::string>{"player: warning: " + warning})
        << run.result.output;
    const std::string logged = test::readfile(run.work / "log.txt");
    EXPECT_NE(logged.find("Room loaded \"hall\"."), std::string::npos) << logged;
    const std::string wav = test::readfile(run.work / "run.wav");
    EXPECT_EQ(strongesttone(wav, 660) > 0.01, run.archive != "sfx.dat") << strongesttone(wav, 660);
    EXPECT_EQ(strongesttone(wav, 220) > 0.01, run.archive != "music.dat") << strongesttone(wav, 220);
    EXPECT_EQ(strongesttone(wav, 440) > 0.01, run.archive != "movie.dat") << strongesttone(wav, 440);
    EXPECT_EQ(lineswith(logged, "Video \"intro").empty(), run.archive != "movie.dat") << logged;
  }
}

}  // namespace
}  // namespace qv
