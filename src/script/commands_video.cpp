// Video and image-sequence commands.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/archiveextract.h"
#include "gamedata/codepage.h"
#include "gamedata/folders.h"
#include "gamedata/hostservices.h"
#include "gamedata/imageregistry.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "script/commandcontext.h"
#include "script/commandexecutor.h"
#include "script/commands.h"

namespace qv {

namespace {

constexpr int maxsequenceframes = 500;

// A name from a script that may stand in a file name or an archive pattern:
// one plain name without the pattern characters of the zip component.
bool plainmedianame(const std::string& name) {
  return issafename(name) && name.find_first_of("*?") == std::string::npos;
}

// The files of the folder whose names begin with the name (in the game's code
// page), in name order. Names compare in the code page, each letter in either
// case.
std::vector<std::filesystem::path> sequencefiles(const std::string& folder,
                                                 const std::string& name) {
  const std::string wanted = lowerletters(name, gamecodepage());
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string ondisk = fromutf8(entry.path().filename().string());
    if (lowerletters(ondisk, gamecodepage()).starts_with(wanted)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  if (files.size() > maxsequenceframes) files.resize(maxsequenceframes);
  return files;
}

// The catalogue's file of the video: its name and lower-cased extension; empty
// when the catalogue lacks the name.
std::string videofile(const std::string& name) {
  const Rmediaspeicher& pool = mv.moviepool;
  for (long i = pool.name.lo; i <= pool.name.hi; ++i)
    if (!pool.name[i].empty() && lowercase(pool.name[i]) == name)
      return name + "." + lowercase(pool.endung[i]);
  return {};
}

}  // namespace

void cmd_playanimation(const Command& c) {
  if (skippingcutscene()) return;
  Rmovie& movie = mv.movie;
  if (movie.count > 0) runcommand(cmd_stopanimation, "stopanimation");
  const std::string name = lowercase(c.field(1));
  if (!plainmedianame(name)) {
    logengine("Image sequence \"" + name + "\" refused: not one plain name");
    return;
  }
  const std::string fpsfield = c.field(2);
  movie.fps = std::min(fpsfield.empty() ? 12 : strtoint(fpsfield), 50);
  if (movie.fps < 1) movie.fps = 1;
  movie.step = movie.fps / 50.0;
  // The display keeps left, top, width and height.
  movie.display = {0, 0, mv.screenwidth, mv.screenheight};
  const std::string left = lowercase(c.field(3));
  const bool wait = left == "wait";
  if (!left.empty() && !wait) movie.display.left = strtoint(left);
  if (!c.field(4).empty()) movie.display.top = strtoint(c.field(4));
  if (!c.field(5).empty()) movie.display.right = strtoint(c.field(5));
  if (!c.field(6).empty()) movie.display.bottom = strtoint(c.field(6));

  const std::string folder = joinpath(mv.temppath, "ani");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  extractmembersto("gfx.dat", folder, {name + "*"});
  movie.name = name;
  movie.count = 0;
  for (const auto& file : sequencefiles(folder, name)) {
    const int slot = addimage("ani_" + fromutf8(file.filename().string()), file.string());
    if (slot == -1) continue;
    movie.images[++movie.count] = slot;
  }
  if (movie.count == 0) {
    movie.name.clear();
    return;
  }
  if (wait) waitticks(roundtoint(movie.count / movie.step));
  movie.anipos = 1;
  movie.anistep = 0.51;
  movie.active = true;
}

void cmd_stopanimation(const Command&) {
  Rmovie& movie = mv.movie;
  movie.active = false;
  movie.name.clear();
  movie.count = 0;
  for (int& slot : movie.images) {
    if (slot < 0) continue;
    releaseimageslot(slot);
    slot = -1;
  }
}

void cmd_playavi(const Command& c) {
  if (skippingcutscene()) return;
  if (mv.videoticks > 0) runcommand(cmd_stopavi, "stopavi");
  const std::string name = lowercase(c.field(1));
  if (!plainmedianame(name)) {
    logengine("Video \"" + name + "\" refused: not one plain name");
    return;
  }
  const std::string file = videofile(name);
  if (file.empty()) return;
  if (!plainmedianame(file)) {
    logengine("Video \"" + file + "\" refused: not one plain name");
    return;
  }
  if (!inworkfolder(file)) extractmembers("movie.dat", {file});
  const VideoStart video = host().startvideo(safepath(mv.temppath, file));
  if (!video.ok) {
    // The game goes on as if the video had ended.
    logengine("Video \"" + file + "\" not played: " + fromdisk(video.error));
    return;
  }
  const int seconds = roundtoint(video.seconds);
  if (lowercase(c.field(2)) == "true") runcommand(cmd_wait, "wait", {inttostr(seconds)});
  mv.videoticks = seconds * 50;
  if (mv.videoticks == 0) host().stopvideo();
}

void cmd_stopavi(const Command&) {
  if (mv.videoticks <= 0) return;
  host().stopvideo();
  mv.videoticks = 0;
}

}  // namespace qv
