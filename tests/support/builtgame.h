// Games for tests: the game builder run on a fixture source under
// tests/fixtures/ (or on a copy with some files replaced) into a scratch folder.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/programs.h"
#include "support/scratchfolder.h"

namespace qv::test {

// The game builder and the pass-line key beside it in the build folder.
inline std::string gamebuilderpath() { return TEST_BINARY_DIR "/../gamebuilder"; }
inline std::string passlinekeypath() { return TEST_BINARY_DIR "/../passline.cfg"; }
inline std::string fixturepath(const std::string& name) {
  return TEST_SOURCE_DIR "/fixtures/" + name;
}

// The minimal fixture's scripts with its main script's empty loop block given
// the statements body, and the cutscenes in after following it (game.003 of a
// variant for BuiltGame). Empty when the fixture no longer has that block.
inline std::map<std::string, std::string> minimalwithloop(const std::string& body,
                                                          const std::string& after = "") {
  std::string scripts = readfile(std::filesystem::path(fixturepath("minimal")) / "game.003");
  const std::string loop = "//Cutscene main\non(loop1)\n{\n}";
  const std::size_t at = scripts.find(loop);
  if (at == std::string::npos) return {};
  scripts.replace(at, loop.size(), "//Cutscene main\non(loop1)\n{\n" + body + "}" + after);
  return {{"game.003", scripts}};
}

// The fixture game `name` built into its own scratch folder: data() is the
// data folder, result() what the builder said.
class BuiltGame {
 public:
  explicit BuiltGame(const std::string& name)
      : result_(runprogram({gamebuilderpath(), fixturepath(name), (folder_ / "data").string()})) {}
  // The fixture with some of its source files replaced (file name -> text),
  // built from a copy of its source.
  BuiltGame(const std::string& name, const std::map<std::string, std::string>& replaced)
      : result_(buildvariant(name, replaced)) {}
  bool ok() const { return result_.status == 0; }
  const ProgramResult& result() const { return result_; }
  std::filesystem::path data() const { return folder_ / "data"; }
  const ScratchFolder& folder() const { return folder_; }

 private:
  ProgramResult buildvariant(const std::string& name,
                             const std::map<std::string, std::string>& replaced) {
    const std::filesystem::path source = folder_ / "source";
    std::filesystem::copy(fixturepath(name), source, std::filesystem::copy_options::recursive);
    for (const auto& [file, text] : replaced) writefile(source / file, text);
    return runprogram({gamebuilderpath(), source.string(), (folder_ / "data").string()});
  }

  ScratchFolder folder_;
  ProgramResult result_;
};

}  // namespace qv::test
