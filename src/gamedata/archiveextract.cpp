// Member extraction into the work folder.
#include "gamedata/archiveextract.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "gamedata/folders.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "platform/zip.h"

namespace qv {

namespace {

// At most this many member names go into one warning line; the rest are summed up by a trailing ",
// ...". Five failed members, for example, show the first three names and then ", ...".
constexpr std::size_t namesshown = 3;

// One archive's failed members. members queues the names for the next warning, and named keeps
// every name ever queued, so a member is reported once a run, however often it fails again.
struct Unreadable {
  std::string archive;
  std::vector<std::string> members;  // not yet on standard error
  std::set<std::string> named;       // on standard error already, or about to be
};

// The list is a function-local static, so it exists on first use, whatever the order of static
// initialisation. Only forgetunreadablemembers empties it.
std::vector<Unreadable>& unreadable() {
  static std::vector<Unreadable> archives;
  return archives;
}

// Finds or creates the archive's record and queues each name not yet in named. An empty list
// returns before touching the record, so an extraction without failures creates nothing.
void keepunreadable(std::string_view archive, const std::vector<std::string>& members) {
  if (members.empty()) return;
  // The names belong to the game state: its reset forgets them.
  forgetonreset(&forgetunreadablemembers);
  auto& all = unreadable();
  auto it = std::find_if(all.begin(), all.end(), [&](const Unreadable& u) { return u.archive == archive; });
  if (it == all.end()) it = all.insert(all.end(), Unreadable{std::string(archive), {}, {}});
  for (const std::string& m : members)
    if (it->named.insert(m).second) it->members.push_back(m);
}

}  // namespace

// Each error text is turned from its on-disk form by fromdisk before after is appended and it is
// logged. Only report.failed is queued for the warning, not the errors themselves.
void logextraction(std::string_view archive, const ZipReport& report, std::string_view after) {
  for (const std::string& error : report.errors) logengine(fromdisk(error) + std::string(after));
  keepunreadable(archive, report.failed);
}

void keepundecodable(std::string_view archive, const std::string& member) {
  keepunreadable(archive, {member});
}

void forgetunreadablemembers() { unreadable().clear(); }

// Sends one line per archive that has queued members. Clearing members but keeping named means the
// next call reports only newly failed members. With n == 1 the line reads "1 member could not be
// read (...); the game plays on without it".
void warnunreadablemembers() {
  for (Unreadable& u : unreadable()) {
    const std::size_t n = u.members.size();
    if (n == 0) continue;
    std::string names;
    for (std::size_t i = 0; i < std::min(n, namesshown); ++i) names += (i ? ", " : "") + u.members[i];
    if (n > namesshown) names += ", ...";
    warnonstderr(u.archive + ": " + std::to_string(n) + (n == 1 ? " member" : " members") +
                 " could not be read (" + names + "); the game plays on without " +
                 (n == 1 ? "it" : "them") + ", and the message list says why");
    u.members.clear();
  }
}

void extractmembers(std::string_view archive, std::vector<std::string> members) {
  extractmembersto(archive, mv.temppath, std::move(members));
}

void extractmembersto(std::string_view archive, const std::string& folder,
                      std::vector<std::string> members) {
  // An empty list returns before the shared zip component is listed, so its previous listing and
  // settings stay as they were.
  if (members.empty()) return;
  ZipComponent& zip = zipmaster();
  // The archive is looked for in the data folder. A listing that fails logs the component's error
  // and extracts nothing.
  if (!zip.list(joinpath(datafolder(), archive))) {
    logengine(fromdisk(zip.error()));
    return;
  }
  // zipmaster() is shared by every caller, so the base folder and member list are set anew on each
  // extraction.
  zip.extrbasedir = folder;
  zip.fspecargs = std::move(members);
  logextraction(archive, zip.extract());
}

bool inworkfolder(std::string_view file) {
  // A name that fails issafename is never joined to the work folder, so no path outside it is ever
  // tested.
  if (!issafename(file)) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(safepath(mv.temppath, file), ec);
}

}  // namespace qv
