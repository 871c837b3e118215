// The steps of a build: member texts and game.dat, the media archives, the font
// packs and the system font, the loose files, and game.nfo last, so a folder
// left by a failed build is never taken for a game.
#include "buildgame.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>

#include "archives.h"
#include "catalogue.h"
#include "fontsheet.h"
#include "gamedata/codepage.h"
#include "gamedata/glyphmap.h"
#include "gamedata/limits.h"
#include "gamedata/passline.h"
#include "gamedata/textfields.h"
#include "membertext.h"
#include "recipes.h"
#include "settingsfile.h"
#include "textconversion.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

// Values read from build.cfg. A height or width of 0 means none was given, and readsettings
// refuses it.
struct BuildSettings {
  std::string title;
  int height = 0;
  int width = 0;
  std::optional<std::string> password;
  int codepage = defaultcodepage;  // 0: member texts are taken byte for byte
  // Line endings of every text file the build writes: members, font pack files and game.nfo.
  bool crlf = true;
  // Whether loading.png is made when loose/ brings no loading image.
  bool loadingimage = true;
};

// Prints to stderr and lets the build go on.
void warn(const std::string& text) { std::cerr << "gamebuilder: warning: " << text << "\n"; }

BuildSettings readsettings(const fs::path& source) {
  // The key list is handed to SettingsFile together with the file.
  SettingsFile cfg((source / "build.cfg").string(), {"title", "height", "width", "password",
                                                     "codepage", "lineendings", "loadingimage"});
  BuildSettings s;
  s.title = cfg.text("title", "");
  s.height = cfg.number("height", 0, 1, 16384);
  s.width = cfg.number("width", 0, 1, 16384);
  // 0, the default passed above, means the key gave no size.
  if (s.height == 0 || s.width == 0)
    throw std::runtime_error("build.cfg: height and width are needed");
  s.password = cfg.text("password");
  // Checked as text first because "none" is not a number; any other value must be a code page
  // knownCodepage accepts.
  if (cfg.text("codepage") == "none") {
    s.codepage = 0;
  } else {
    s.codepage = cfg.number("codepage", defaultcodepage, 0, 65535);
    if (!knowncodepage(s.codepage)) throw std::runtime_error("build.cfg: unknown code page");
  }
  std::string endings = cfg.text("lineendings", "crlf");
  if (endings != "crlf" && endings != "lf")
    throw std::runtime_error("build.cfg: lineendings is crlf or lf");
  s.crlf = endings == "crlf";
  s.loadingimage = cfg.flag("loadingimage", true);
  // An empty title only warns, since the build can still finish.
  if (s.title.empty()) warn("build.cfg has no title: the player ends at once on such a game");
  return s;
}

// The builder's temporary folder, removed however the build ends.
class WorkFolder {
 public:
  // mkdtemp fills in the XXXXXX of the pattern in place, so after the call the string holds the
  // real folder name. TMPDIR is used when it is set and not empty, /tmp otherwise.
  WorkFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/gamebuilder-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  // Takes an error_code so removal never throws, including while a failed build unwinds.
  ~WorkFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would remove the same folder a second time.
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // Creates the subfolder if needed and returns it. The same name always gives the same folder, so
  // made-images, filled by the images step, is found again by the videos step.
  fs::path sub(const std::string& name) const {
    fs::create_directories(path_ / name);
    return path_ / name;
  }

 private:
  fs::path path_;
};

// The data folder must be new, empty, or an earlier build (game.nfo and plain
// files only); its files are removed before the build and after a failed one.
class DataFolder {
 public:
  // symlink_status does not follow a link, so a link at this path is neither missing nor a
  // directory and is refused as not a folder.
  explicit DataFolder(const fs::path& path) : path_(fs::absolute(path)) {
    auto st = fs::symlink_status(path_);
    if (!fs::exists(st)) {
      fs::create_directories(path_);
      return;
    }
    if (!fs::is_directory(st)) throw std::runtime_error(path_.string() + " is not a folder");
    // Accepted: an empty folder, or one that holds game.nfo and no subfolder. A folder holding
    // game.nfo and a subfolder "saves", for example, is refused.
    bool empty = true, earlier = false, folders = false;
    for (const auto& e : fs::directory_iterator(path_)) {
      empty = false;
      if (e.path().filename() == "game.nfo") earlier = true;
      if (fs::is_directory(e.symlink_status())) folders = true;
    }
    if (!empty && (!earlier || folders))
      throw std::runtime_error(path_.string() +
                               " holds files of something else; give a new or empty folder");
    // Files of an earlier build are removed now, so no stale archive can outlive this build.
    clear();
  }
  // Unless finished() was called, every file is removed, game.nfo included, so a failed build
  // leaves no folder that looks like a game.
  ~DataFolder() {
    if (!done_) clear();
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  fs::path file(const std::string& name) const { return path_ / name; }
  void finished() { done_ = true; }

 private:
  // Only entries that are not folders are removed, and errors are ignored; if the folder cannot be
  // read, the loop simply runs no times.
  void clear() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path_, ec))
      if (!fs::is_directory(e.symlink_status())) fs::remove(e.path(), ec);
  }

  fs::path path_;
  bool done_ = false;
};

// Regular files of a source folder, except its recipe file; links are refused,
// so nothing outside the source folder is packed by accident.
std::vector<std::string> folderfiles(const fs::path& folder) {
  // A missing folder gives no files. The paths are made absolute because makearchive throws on
  // relative ones.
  std::vector<std::string> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    // recipes.txt is input for makerecipes and is never packed itself.
    if (name == "recipes.txt") continue;
    if (fs::is_symlink(e.symlink_status()))
      throw std::runtime_error(e.path().string() + " is a link; give a plain file");
    if (fs::is_directory(e.status())) {
      warn(e.path().string() + " is a folder: archives hold plain files only, skipped");
      continue;
    }
    files.push_back(fs::absolute(e.path()).string());
  }
  return files;
}

// The files of a media folder and those its recipes make, no name twice; a
// film's pictures come from picturefolders.
std::vector<std::string> mediafiles(const fs::path& folder, const fs::path& made,
                                    const std::vector<std::string>& picturefolders = {}) {
  // Recipe output goes into `made`, and those files are appended after the folder's own.
  std::vector<std::string> files = folderfiles(folder);
  if (fs::is_regular_file(folder / "recipes.txt")) {
    auto more = makerecipes((folder / "recipes.txt").string(), made.string(), picturefolders);
    files.insert(files.end(), more.begin(), more.end());
  }
  std::set<std::string> names;
  // Names are compared lowercased and without folders, the form the archive stores them in:
  // "Door.png" and a made "door.png" clash.
  for (const auto& f : files)
    if (!names.insert(lowercase(fs::path(f).filename().string())).second)
      throw std::runtime_error(folder.string() + ": \"" + fs::path(f).filename().string() +
                               "\" is given twice (as a file and a recipe, or in two cases)");
  return files;
}

// Warns where the catalogue of game.001 and an archive's files disagree; the
// player skips missing media silently, which hides such slips.
// Catalogue names are in the game's code page, file names UTF-8.
void comparecatalogue(const std::string& section, const std::vector<std::string>& listed,
                      const std::vector<std::string>& files, const std::string& folder,
                      int codepage) {
  // Both sides are compared lowercased; catalogue names are converted to UTF-8 first unless the
  // code page is 0. The first pass warns of listed names that have no file, the second of files
  // the catalogue does not list; neither stops the build.
  std::set<std::string> have, want;
  for (const auto& f : files) have.insert(lowercase(fs::path(f).filename().string()));
  for (const auto& listedname : listed) {
    const std::string m = codepage == 0 ? listedname : toutf8(listedname, codepage);
    want.insert(lowercase(m));
    if (!have.count(lowercase(m)))
      warn("game.001 lists " + m + " under \"" + section + "\" but " + folder +
           "/ has no such file");
  }
  for (const auto& f : files)
    if (!want.count(lowercase(fs::path(f).filename().string())))
      warn(folder + "/" + fs::path(f).filename().string() + " is not in the \"" + section +
           "\" catalogue of game.001");
}

// An editor on a system whose file names are in a double-byte code page
// writes the archives' member names in it, not marked as UTF-8: so does the
// builder for a game in such a code page (copies of the files, named so).
std::vector<std::string> namedincodepage(const std::vector<std::string>& files, int cp,
                                         const fs::path& folder) {
  // Only multibyte code pages are renamed; every other case returns the list unchanged. Copies go
  // into `folder` under the converted name, and makearchive then stores those names.
  if (cp == 0 || !codepage(cp).multibyte()) return files;
  std::vector<std::string> named;
  for (const auto& f : files) {
    const fs::path to = folder / tocodepage(fs::path(f).filename().string(), cp);
    fs::copy_file(f, to, fs::copy_options::overwrite_existing);
    named.push_back(to.string());
  }
  return named;
}

// catalogue is read from game.001 and stays default-built when there is none.
struct Members {
  std::vector<std::string> files;
  GameCatalogue catalogue;
};

// Writes game.001 to game.006 into `out`. With a password, game.005 is generated from it and a
// source game.005 is refused. A missing game.004, or a missing game.005 without a password, is
// skipped silently; any other missing member warns. game.001's expanded lines also give the
// catalogue.
Members writemembers(const fs::path& source, const BuildSettings& s, const std::string& keyfile,
                     const fs::path& out) {
  Members m;
  const fs::path walkmaps = source / "walkmaps";
  for (int n = 1; n <= 6; ++n) {
    std::string name = "game.00" + std::to_string(n);
    fs::path src = source / name;
    fs::path dst = out / name;
    if (n == 5 && s.password) {
      if (fs::exists(src))
        throw std::runtime_error(src.string() +
                                 ": build.cfg sets a password, which writes game.005");
      if (keyfile.empty()) {
        const std::vector<std::string> folders = settingsfolders();
        throw std::runtime_error(std::string("build.cfg sets a password, but the pass-line key file ") +
                                 passlinekeyfile + " is in neither " + folders[0] + " nor " +
                                 folders[1] + "; give it with --key FILE");
      }
      PasslineKey key = readpasslinekey(keyfile);
      // The pass line is the member's only line, encoded with the key read from keyfile.
      writetextfile(dst.string(), {encodepassline(*s.password, key)}, s.crlf);
      m.files.push_back(dst.string());
      continue;
    }
    if (!fs::exists(src)) {
      if (n != 4 && n != 5) warn(src.string() + " is missing: the player cannot load the game");
      continue;
    }
    // Each member is expanded with the walkmaps folder and converted to the code page before it is
    // written.
    auto lines = expandmember(src.string(), walkmaps.string(), s.codepage);
    if (n == 1) m.catalogue = readcatalogue(lines);
    writetextfile(dst.string(), lines, s.crlf);
    m.files.push_back(dst.string());
  }
  return m;
}

// Makes one pack per font charset of the catalogue, named font.00N. A ready pack in fonts/ is used
// as it is; otherwise fontN.cfg is rendered and its files are zipped with the password. All packs
// then go into fonts.dat, which is also encrypted.
void writefonts(const fs::path& source, const BuildSettings& s, const Members& members,
                const WorkFolder& work, const DataFolder& data) {
  const fs::path fonts = source / "fonts";
  std::vector<std::string> packs;
  const int count = static_cast<int>(members.catalogue.fontcharsets.size());
  for (int n = 1; n <= count; ++n) {
    std::string packname = "font.00" + std::to_string(n);
    fs::path given = fonts / packname;
    fs::path spec = fonts / ("font" + std::to_string(n) + ".cfg");
    if (fs::is_regular_file(given)) {
      packs.push_back(fs::absolute(given).string());
      continue;
    }
    if (!fs::is_regular_file(spec))
      throw std::runtime_error("game.001 has font " + std::to_string(n) + " but " + fonts.string() +
                               "/ has neither font" + std::to_string(n) + ".cfg nor " + packname);
    // Fonts count from 1 while the charset list counts from 0.
    int codepage = charsetcodepage(members.catalogue.fontcharsets[static_cast<std::size_t>(n - 1)]);
    fs::path folder = work.sub("font" + std::to_string(n));
    RenderedFont font = renderfont(readfontspec(spec.string(), codepage), folder.string(), "sheet");
    auto files = writefontpackfiles(font, n, work.sub("pack" + std::to_string(n)).string(), s.crlf);
    fs::path pack = work.sub("packs") / packname;
    makearchive(pack.string(), files, s.password);
    packs.push_back(pack.string());
  }
  // Anything in fonts/ that is not system.cfg or a file of a catalogued font only warns.
  if (fs::is_directory(fonts))
    for (const auto& e : fs::directory_iterator(fonts)) {
      std::string name = e.path().filename().string();
      bool known = name == "system.cfg";
      for (int n = 1; n <= count; ++n)
        known = known || name == "font" + std::to_string(n) + ".cfg" ||
                name == "font.00" + std::to_string(n);
      if (!known) warn(e.path().string() + " belongs to no font of game.001, skipped");
    }
  makearchive(data.file("fonts.dat").string(), packs, s.password);
}

// Copies loose/ (its files and its recipes' output) into the data folder, first making the pieces
// not given there: the system font, hole.png and the loading image.
void writeloosefiles(const fs::path& source, const BuildSettings& s, const WorkFolder& work,
                     const DataFolder& data) {
  const fs::path loose = source / "loose";
  std::vector<std::string> files = mediafiles(loose, work.sub("loose"));
  std::set<std::string> names;
  for (const auto& f : files) names.insert(lowercase(fs::path(f).filename().string()));
  // Both present or both absent: the counts are 0 or 1 each.
  if (names.count("font.png") != names.count("font.xml"))
    throw std::runtime_error(loose.string() + ": font.png and font.xml come together");
  if (!names.count("font.png")) {
    fs::path spec = source / "fonts" / "system.cfg";
    // Without system.cfg the spec path is left empty. Code page 0 falls back to defaultcodepage.
    std::string specfile = fs::is_regular_file(spec) ? spec.string() : "";
    RenderedFont font =
        renderfont(readfontspec(specfile, s.codepage == 0 ? defaultcodepage : s.codepage),
                   work.sub("systemfont").string(), "sheet");
    writesystemfont(font, data.file("").string());
  }
  if (!names.count("hole.png")) makeholeimage(data.file("hole.png").string());
  bool loading = names.count("loading.png") || names.count("loading.jpg") ||
                 names.count("loading.gif") || names.count("loading.bmp");
  // Made at the game's width and height.
  if (s.loadingimage && !loading)
    makeloadingimage(data.file("loading.png").string(), s.width, s.height);
  // Given files go in last, overwriting.
  for (const auto& f : files)
    fs::copy_file(f, data.file(fs::path(f).filename().string()),
                  fs::copy_options::overwrite_existing);
}

}  // namespace

// The steps run in a fixed order: members into game.dat, the four media archives, the fonts, the
// loose files, and game.nfo last. Because work is declared before data, the data folder is cleared
// on a failure before the work folder is removed.
void buildgame(const BuildRequest& request) {
  const fs::path source = fs::absolute(request.source);
  if (!fs::is_directory(source)) throw std::runtime_error(source.string() + " is not a folder");
  // Read before the DataFolder is made, so a bad build.cfg fails before an earlier build is
  // cleared.
  BuildSettings s = readsettings(source);
  WorkFolder work;
  DataFolder data(request.data);

  Members members = writemembers(source, s, request.keyfile, work.sub("members"));
  // game.dat is never encrypted; with a password, game.005 in it carries the encoded pass line
  // instead.
  makearchive(data.file("game.dat").string(), members.files, std::nullopt);

  struct Media {
    const char* folder;
    const char* archive;
    const char* section;
    const std::vector<std::string>* listed;
  };
  const GameCatalogue& cat = members.catalogue;
  // Each section string names the catalogue section in warnings. images comes first so that the
  // videos step finds made-images already filled.
  for (const Media& m : {Media{"images", "gfx.dat", "Images :", &cat.images},
                         Media{"sounds", "sfx.dat", "Sounds :", &cat.sounds},
                         Media{"music", "music.dat", "Music :", &cat.music},
                         Media{"videos", "movie.dat", "Movie :", &cat.movies}}) {
    // Films are made of the game's pictures: the images folder's own files
    // and those its recipes made (images come first).
    std::vector<std::string> pictures;
    if (std::string(m.folder) == "videos")
      pictures = {(source / "images").string(), work.sub("made-images").string()};
    // Each folder's recipes write into their own made-<folder>.
    auto files = mediafiles(source / m.folder, work.sub(std::string("made-") + m.folder), pictures);
    comparecatalogue(m.section, *m.listed, files, m.folder, s.codepage);
    // Double-byte code pages are zipped from copies named in that code page; any other code page
    // zips the files as they are.
    makearchive(data.file(m.archive).string(),
                namedincodepage(files, s.codepage, work.sub(std::string("named-") + m.folder)), s.password);
  }

  writefonts(source, s, members, work, data);
  writeloosefiles(source, s, work, data);

  // Unless the code page is 0, the title is converted to it. game.nfo holds the title, height and
  // width, one per line.
  std::string title = s.codepage == 0 ? s.title : tocodepage(s.title, s.codepage);
  writetextfile(data.file("game.nfo").string(),
                {title, std::to_string(s.height), std::to_string(s.width)}, s.crlf);
  // Only this marks success; a throw anywhere above leaves the data folder cleared by DataFolder's
  // destructor.
  data.finished();
}

}  // namespace qv
