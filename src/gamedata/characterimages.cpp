// The images of a character are registered per room character ("cha" + slot),
// so two characters of one type each hold their own registrations.
#include "gamedata/characterimages.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/archiveextract.h"
#include "gamedata/imageregistry.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/soundextract.h"

namespace qv {

namespace {

// Calls f for each non-empty image1 and image2 of every frame of every animation, in order. A name
// used by several frames is passed each time it occurs. A type whose frame table is not allocated
// gives no calls.
template <class F>
void eachimage(const Rcharacter& type, F f) {
  if (!type.frame.allocated()) return;
  for (const auto& animation : type.frame.get())
    for (const Rframe& frame : animation) {
      if (!frame.image1.empty()) f(frame.image1);
      if (!frame.image2.empty()) f(frame.image2);
    }
}

}  // namespace

void loadcharimages(int i) {
  if (!mv.roomchars.valid(i)) return;
  const Rroomchar& rc = mv.roomchars[i];
  const std::string category = "cha" + inttostr(i);
  if (mv.characters.valid(rc.sourcenum)) {
    const Rcharacter& type = mv.characters[rc.sourcenum];
    std::vector<std::string> members;
    eachimage(type, [&](const std::string& name) {
      // An image already registered under this room character's category needs no extraction.
      if (findimage(category, name, false) >= 0) return;
      const std::string member = mediafile(name);
      // A mediafile result of "-1" has no member to extract, and a file already in the work folder
      // is not extracted again.
      if (member == "-1" || inworkfolder(member)) return;
      // Duplicates are dropped, so a frame image shared by several animations is asked of the
      // archive once.
      if (std::find(members.begin(), members.end(), member) == members.end())
        members.push_back(member);
    });
    extractmembers("gfx.dat", std::move(members));
    extractsounds("cha", i, 0);
    std::vector<std::string> names;
    eachimage(type, [&](const std::string& name) { names.push_back(name); });
    // ahead is a local, so it lives through the findimage calls below.
    const DecodeAhead ahead = decodeimagesahead(category, names);
    for (const std::string& name : names) findimage(category, name, true);
  } else {
    extractsounds("cha", i, 0);
  }
  // The three lists are pushed together here, so position k in each refers to the same loaded
  // character.
  mv.loadedchars.push_back(rc.instance);
  mv.loadedcharstates.push_back("0");
  mv.loadedcharsources.push_back(rc.source);
}

// Linear search giving the first match. An invalid slot or an empty instance name gives -1 before
// any search.
int loadedcharindex(int i) {
  if (!mv.roomchars.valid(i) || mv.roomchars[i].instance.empty()) return -1;
  const auto& list = mv.loadedchars;
  auto it = std::find(list.begin(), list.end(), mv.roomchars[i].instance);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace qv
