// Names are gathered once each (an object type's 300 frames name few images),
// the missing files are extracted in one pass, then each name is registered.
#include "script/roomimages.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "gamedata/archiveextract.h"
#include "gamedata/folders.h"
#include "gamedata/imageregistry.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"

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
  const DecodeAhead ahead = decodeimagesahead(category, names);
  for (const std::string& name : names) findimage(category, name, true);
}

void registerroomimages(int room, std::string_view category, bool parallax) {
  if (!mv.rooms.valid(room)) return;
  registerimages(roomimagenames(mv.rooms[room], parallax).names(), category);
}

}  // namespace qv
