// A scratch machine for the host's tests: a home with a documents folder, a
// private runtime folder, a game's data folder, and the system services
// replaced so that message boxes are recorded instead of shown.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gamedata/folders.h"
#include "gamedata/mainvars.h"
#include "host/hostvars.h"
#include "platform/image.h"
#include "platform/imagefile.h"
#include "platform/os.h"
#include "support/scratchfolder.h"

namespace qv::test {

class RecordingOs : public OsServices {
 public:
  std::map<std::string, std::string> env;
  struct Message {
    MessageKind kind;
    std::string caption, text;
  };
  std::vector<Message> messages;

  std::optional<std::string> environment(const std::string& name) const override {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  }
  void messagebox(MessageKind kind, const std::string& caption, const std::string& text) override {
    messages.push_back({kind, caption, text});
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> r;
    for (const Message& m : messages) r.push_back(m.text);
    return r;
  }
};

inline void writepng(const std::string& path, int w, int h, std::uint32_t argb) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setargb(x, y, argb);
  std::string error;
  ASSERT_TRUE(saveimagepng(img, path, error)) << error;
}

// One glyph is enough for the system font to load.
inline const char* const fontxml =
    "<font cellwidth=\"8\" cellheight=\"8\">"
    "<glyph code=\"65\" x=\"0\" y=\"0\" width=\"8\" height=\"8\" advance=\"8\"/></font>";

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmainvars();
    resethostvars();
    os.env["HOME"] = root / "home";
    os.env["XDG_RUNTIME_DIR"] = root / "run";
    std::filesystem::create_directories(root / "home");
    std::filesystem::create_directories(data);
    ::mkdir((root / "run").c_str(), 0700);
    setosservices(&os);
  }
  void TearDown() override {
    setosservices(nullptr);
    resetmainvars();
    resethostvars();
  }

  // The files a game needs to start: game.nfo and the three the start-up checks.
  void writegame(const std::string& nfo = "Test Game\r\n200\r\n320\r\n") {
    writefile(data + "/game.nfo", nfo);
    writefile(data + "/game.dat", "");
    writepng(data + "/font.png", 16, 16, 0xFFFFFFFF);
    writefile(data + "/font.xml", fontxml);
    writepng(data + "/hole.png", 4, 4, 0xFF000000);
    // An empty zip archive: its end record alone.
    const std::string emptyzip = std::string("PK\x05\x06") + std::string(18, '\0');
    for (const char* archive : {"/gfx.dat", "/sfx.dat", "/music.dat"}) writefile(data + archive, emptyzip);
  }

  std::string documents() const { return root / "home/Documents/Quovex Games"; }

  ScratchFolder root;
  std::string data = root / "data";
  RecordingOs os;
};

}  // namespace qv::test
