// Names are gathered once each (an object type's 300 frames name few images),
// the missing files are extracted in one pass, then each name is registered.
#include "script/roomimages.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "gamedata/archiveextract.h"
#include "gamedata/codepage.h"
#include "gamedata/folders.h"
#include "gamedata/imageregistry.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/textfields.h"
#include "platform/decodeahead.h"
#include "platform/zip.h"

namespace qv {

namespace {

class ImageNames {
 public:
  void add(const std::string& name) {
    if (!name.empty() && seen_.insert(name).second) names_.push_back(name);
  }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::unordered_set<std::string> seen_;
  std::vector<std::string> names_;
};

ImageNames roomimagenames(const Rroom& room, bool parallax) {
  ImageNames names;
  names.add(room.mainimage);
  if (parallax) names.add(room.paraimage);
  if (!room.objekt.allocated()) return names;
  for (const Rroomobj& o : room.objekt.get()) {
    if (o.instance.empty() || !mv.gameobjs.valid(o.sourcenum)) continue;
    const Robj& type = mv.gameobjs[o.sourcenum];
    if (!type.frame.allocated()) continue;
    for (const auto& state : type.frame.get())
      for (const Rframe& f : state) {
        names.add(f.image1);
        names.add(f.image2);
      }
  }
  return names;
}

}  // namespace

void registerimages(const std::vector<std::string>& names, std::string_view category) {
  std::vector<std::string> members;
  std::unordered_set<std::string> listed;
  for (const std::string& name : names) {
    if (name.empty() || findimage(category, name, false) != -1) continue;
    const std::string file = mediafile(name);
    // A "*" or "?" would make the name a pattern for the zip component.
    if (file == "-1" || !issafename(file) || file.find_first_of("*?") != std::string::npos ||
        inworkfolder(file))
      continue;
    if (listed.insert(file).second) members.push_back(file);
  }
  extractmembers("gfx.dat", std::move(members));
  {
    const DecodeAhead ahead = decodeimagesahead(category, names);
    for (const std::string& name : names) findimage(category, name, true);
  }
  // Whatever was decoded early for the first room was taken by now, or never will be.
  droppredecoded();
}

void registerroomimages(int room, std::string_view category, bool parallax) {
  if (!mv.rooms.valid(room)) return;
  registerimages(roomimagenames(mv.rooms[room], parallax).names(), category);
}

namespace {

// The plain name of the first room the script loads before it first waits, or empty.
std::string firstloadedroom(const StringList& script) {
  for (const std::string& statement : script) {
    const std::string line = lowercase(trimblanks(statement));
    if (line.starts_with("wait")) break;
    if (!line.starts_with("loadroom")) continue;
    const std::size_t open = line.find('(');
    if (open == std::string::npos || trimblanks(line.substr(8, open - 8)) != "") continue;
    const std::size_t close = line.find_first_of(";)", open);
    if (close == std::string::npos) continue;
    std::string name = trimblanks(line.substr(open + 1, close - open - 1));
    // A name made of variables or expressions is not guessed.
    for (std::size_t i = 0; i < name.size(); i += charsize(name, i))
      if (std::string_view("[]%$#|").find(name[i]) != std::string_view::npos) return {};
    return name;
  }
  return {};
}

}  // namespace

void predecodefirstroom(int cutscene) {
  if (!mv.cutscenes.valid(cutscene)) return;
  const int room = roomnamed(firstloadedroom(mv.cutscenes[cutscene].skript));
  if (room < 0) return;
  std::vector<std::string> members;
  const ImageNames names = roomimagenames(mv.rooms[room], true);
  for (const std::string& name : names.names()) {
    const std::string file = mediafile(name);
    if (file != "-1" && issafename(file)) members.push_back(toutf8(file));
  }
  predecodemembers(joinpath(datafolder(), "gfx.dat"), std::move(members), zipmaster());
}

}  // namespace qv
