// The cost of reading large and damaged saves: refusing one takes work and
// memory in proportion to its size (one pass, no line table), and a save
// whose one text variable is large loads with work proportional to it. The
// work is the bytes the reader allocates, compared as ratios within the run;
// memory is a multiple of the file's size in a child process of its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "gamedata/limits.h"
#include "gamedata/memberreader.h"
#include "gamedata/savegames.h"
#include "loader/allocationcount.h"
#include "loadertest.h"
#include "support/world.h"

namespace qv {
namespace {

class SaveChecks : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    resetmainvars();
    test::gamescreen();
  }
  // The save of the fresh state with one text variable of n characters.
  static std::string savewithtext(std::size_t n) {
    mv.gameints[1] = {"big", true, std::string(n, 'a'), 0, 0};
    std::string text = savefiletext();
    mv.gameints[1] = {};
    return text;
  }
  // A good save followed by lines of "0" up to about n bytes.
  static std::string padded(std::size_t n) {
    std::string text = savefiletext();
    text.reserve(n + 3);
    while (text.size() < n) text += "0\r\n";
    return text;
  }
  // The bytes the read allocates; what it throws is the caller's to expect.
  template <class F>
  static std::size_t allocated(F read) {
    const test::AllocationCount count;
    read();
    return count.bytes();
  }
  static std::string refusal(const std::string& text) {
    try {
      (void)applysavefile(text, "save.001");
    } catch (const LoadError& e) {
      return e.reason;
    }
    return "";
  }
};

TEST_F(SaveChecks, DamagedSavesAreRefusedWithWorkProportionalToTheirSize) {
  Watchdog dog(300);
  const std::string small = padded(4 << 20), large = padded(32 << 20);
  std::string reason;
  const std::size_t a1 = allocated([&] { reason = refusal(small); });
  EXPECT_EQ(reason, "the file ends early");
  const std::size_t a8 = allocated([&] { reason = refusal(large); });
  EXPECT_EQ(reason, "the file ends early");
  std::printf("refusing 4 MB: %zu bytes allocated, 32 MB: %zu\n", a1, a8);
  // Eight times the size: at most eight times the bytes copied, and no copy
  // of the rest of the file for each of its lines.
  EXPECT_LE(a8, 8 * a1 + (1u << 20)) << a1 << " and " << a8 << " bytes";
  EXPECT_LE(a8, 2 * large.size());

  std::string random(16 << 20, '\0');
  unsigned v = 1;
  for (char& c : random) c = static_cast<char>((v = v * 1103515245 + 12345) >> 16);
  EXPECT_FALSE(refusal(random).empty());
}

TEST_F(SaveChecks, RefusingADamagedSaveNeedsNoLineTable) {
  const std::string text = padded(32 << 20);
  // In a child of its own, so that the peak resident size is the refusal's.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const bool refused = !refusal(text).empty();
    getrusage(RUSAGE_SELF, &after);
    const long grown = (after.ru_maxrss - before.ru_maxrss) * 1024L;
    // A line table of its 11 million lines would be ten times the file.
    _exit(refused && grown < static_cast<long>(text.size()) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SaveChecks, ALargeTextVariableLoadsWithWorkProportionalToIt) {
  Watchdog dog(300);
  const std::string small = savewithtext(1 << 20), large = savewithtext(8 << 20);
  const std::size_t a1 = allocated([&] { (void)applysavefile(small, "save.001"); });
  EXPECT_EQ(mv.gameints[1].text.size(), 1u << 20);
  const std::size_t a8 = allocated([&] { (void)applysavefile(large, "save.001"); });
  EXPECT_EQ(mv.gameints[1].text.size(), 8u << 20);
  std::printf("loading a 1 MB text: %zu bytes allocated, 8 MB: %zu\n", a1, a8);
  EXPECT_LE(a8, 8 * a1 + (1u << 20)) << a1 << " and " << a8 << " bytes";
}

}  // namespace
}  // namespace qv
