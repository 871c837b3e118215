// Sound extraction through the program's zip component; its password was set
// once by the loader.
#include "gamedata/soundextract.h"

#include <algorithm>
#include <utility>

#include "gamedata/archiveextract.h"
#include "gamedata/folders.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/textfields.h"
#include "platform/zip.h"

namespace qv {

namespace {

const StringList* soundlist(std::string_view kind, int a, int b) {
  if (kind == "cut") return mv.cutscenes.valid(a) ? &mv.cutscenes[a].exlist : nullptr;
  if (kind == "roo") return mv.rooms.valid(a) ? &mv.rooms[a].exlist : nullptr;
  if (kind == "cha") return mv.roomchars.valid(a) ? &mv.roomchars[a].exlist : nullptr;
  if (kind == "obj") {
    if (!mv.rooms.valid(a) || !Arr<Rroomobj, 1, 200>::valid(b)) return nullptr;
    return &std::as_const(mv.rooms[a].objekt).get()[b].exlist;
  }
  return nullptr;
}

// The member name of a sound: name + "." + the lower-cased extension of its
// first catalogue entry, or empty when there is none or it is no plain name (a
// "*" or "?" would make it a pattern for the zip component).
std::string membername(const std::string& sound) {
  const long last = std::min<long>(mv.soundcount, maxmediaentries) - 1;
  for (long j = 0; j <= last; ++j) {
    if (mv.soundpool.name[j] != sound) continue;
    std::string member = sound + "." + lowercase(mv.soundpool.endung[j]);
    if (!issafename(member) || member.find_first_of("*?") != std::string::npos) return {};
    return member;
  }
  return {};
}

bool holds(const StringList& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

void extractsounds(std::string_view kind, int a, int b) {
  const StringList* sounds = soundlist(kind, a, b);
  if (!sounds) return;
  std::vector<std::string> members;
  for (const std::string& sound : *sounds) {
    if (holds(mv.extractedsounds, sound)) continue;
    const std::string member = membername(sound);
    if (!member.empty() && holds(members, member)) continue;
    if (!member.empty()) members.push_back(member);
    mv.extractedsounds.push_back(sound);
  }
  if (members.empty()) return;

  ZipComponent& zip = zipmaster();
  if (!zip.list(joinpath(datafolder(), "sfx.dat"))) {
    logengine(fromdisk(zip.error()));
    return;
  }
  zip.extrbasedir = mv.temppath;
  zip.fspecargs = std::move(members);
  logextraction("sfx.dat", zip.extract());
}

}  // namespace qv
