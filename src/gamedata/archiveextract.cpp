// Member extraction into the work folder.
#include "gamedata/archiveextract.h"

#include <filesystem>
#include <utility>

#include "gamedata/folders.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "platform/zip.h"

namespace qv {

void extractmembers(std::string_view archive, std::vector<std::string> members) {
  extractmembersto(archive, mv.temppath, std::move(members));
}

void extractmembersto(std::string_view archive, const std::string& folder,
                      std::vector<std::string> members) {
  if (members.empty()) return;
  ZipComponent& zip = zipmaster();
  if (!zip.list(joinpath(datafolder(), archive))) {
    logengine(zip.error());
    return;
  }
  zip.extrbasedir = folder;
  zip.fspecargs = std::move(members);
  for (const std::string& error : zip.extract().errors) logengine(error);
}

bool inworkfolder(std::string_view file) {
  if (!issafename(file)) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(safepath(mv.temppath, file), ec);
}

}  // namespace qv
