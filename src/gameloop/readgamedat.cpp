// The game-data loader's stages: extraction of game.dat, the member readers,
// the summary, the initial state, the restart point, music and fonts; the
// media stages are in loadingmedia.cpp.
#include "gameloop/readgamedat.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <utility>

#include "gamedata/archiveextract.h"
#include "gamedata/closerequest.h"
#include "gamedata/errors.h"
#include "gamedata/folders.h"
#include "gamedata/hostservices.h"
#include "gamedata/imageregistry.h"
#include "gamedata/initialstate.h"
#include "gamedata/limits.h"
#include "gamedata/mainvars.h"
#include "gamedata/memberreader.h"
#include "gamedata/memberreaders.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/numbers.h"
#include "gamedata/passline.h"
#include "gamedata/savegames.h"
#include "gamedata/soundextract.h"
#include "gamedata/wholefile.h"
#include "platform/decodeahead.h"
#include "platform/imagelist.h"
#include "platform/zip.h"
#include "script/roomimages.h"

namespace qv {

const std::string& stagemessage(int stage) {
  static const std::string messages[18] = {"",
                                           "Initializing engine...",
                                           "Opening game.dat...",
                                           "Reading game elements...",
                                           "Reading scripts...",
                                           "Reading languages...",
                                           "Setting default values...",
                                           "Creating Restartpoint...",
                                           "Extracting Musicfiles...",
                                           "Loading Fonts...",
                                           "Loading mouseicons...",
                                           "Loading menu images...",
                                           "Loading menu images......",
                                           "Loading menu images.........",
                                           "Loading item images...",
                                           "Creating specialeffect textures...",
                                           "Loading Walksounds...",
                                           "Done!"};
  return messages[stage >= 1 && stage <= 17 ? stage : 0];
}

namespace {

namespace fs = std::filesystem;

void stage(int n) {
  mv.loadingtext = stagemessage(n);
  host().loadingprogress(n);
}

std::string datafile(const char* name) { return joinpath(datafolder(), name); }

// Lists the archive and extracts every member into folder; a failure names
// the archive. Archives of member texts hold them to the text limit.
void extractall(ZipComponent& zip, const std::string& archive, const std::string& folder, bool texts = false) {
  if (!zip.list(archive)) throw InOutError(zip.error());
  zip.extrbasedir = folder;
  zip.fspecargs = {"*.*"};
  const std::uint64_t mediasize = zip.limits.maxsize;
  if (texts) zip.limits.maxsize = std::min(mediasize, limits().textbytes());
  ZipReport report = zip.extract();
  zip.limits.maxsize = mediasize;
  if (!report.ok()) throw InOutError(report.errors.front());
}

void extractall(const std::string& archive, const std::string& folder, bool texts = false) {
  extractall(zipmaster(), archive, folder, texts);
}

// The members of an archive whose members are each optional, on a thread of
// its own, by a component with the program one's password and limits: an
// archive that cannot be listed is its failure (get() throws it), a member
// refused or not extracted is passed over and get() reports it.
std::future<ZipReport> extractoptionalahead(const std::string& archive, const std::string& folder) {
  auto zip = std::make_shared<ZipComponent>();
  zip->sharepassword(zipmaster());
  zip->limits = zipmaster().limits;
  zip->extroverwrite = zipmaster().extroverwrite;
  return std::async(std::launch::async, [zip, archive, folder] {
    if (!zip->list(archive)) throw InOutError(zip->error());
    zip->extrbasedir = folder;
    zip->fspecargs = {"*.*"};
    return zip->extract();
  });
}

bool memberexists(const char* name) { return fs::is_regular_file(joinpath(mv.temppath, name)); }

StringList readmember(const char* name) {
  return splitlines(readmembertext(joinpath(mv.temppath, name)));
}

void deletemember(const char* name) {
  std::error_code ec;
  fs::remove(joinpath(mv.temppath, name), ec);
}

void resetconsoleandlanguages() {
  mv.konsole.active = false;
  mv.konsole.zeile.clear();
  mv.konsole.pos = 0;
  mv.konsole.scrollpos = 0;
  mv.konsole.liste.clear();
  // Only items that have a name: a non-const walk over the table would store every element.
  for (long k = mv.gameitems.lo; k <= mv.gameitems.hi; ++k)
    if (!std::as_const(mv.gameitems)[k].name.empty()) mv.gameitems[k].name.clear();
  mv.originlang = RLang{};
  for (RLang& l : mv.langs) l = RLang{};
}

// The pass-line key lives in a settings file beside the program (the game
// builder reads the same one), or in the share folder of an installed player.
std::string passlinekeypath() {
  const std::string file = settingsfile(passlinekeyfile);
  if (!file.empty()) return file;
  const std::vector<std::string> folders = settingsfolders();
  throw InOutError(std::string("the pass-line key file ") + passlinekeyfile +
                   " is missing: it belongs beside the program in " + folders[0] + " or in " +
                   folders[1]);
}

void readpassline() {
  StringList lines = readmember("game.005");
  deletemember("game.005");
  try {
    std::string line = lines.empty() ? std::string() : lines[0];
    zipmaster().setpassword(decodepassline(line, readpasslinekey(passlinekeypath())));
  } catch (const ConvertError& e) {
    throw LoadError("game.005", 1, e.what());
  }
}

void loadfonts() {
  std::string fonts = joinpath(mv.temppath, "fonts");
  fs::create_directories(fonts);
  extractall(datafile("fonts.dat"), fonts);
  setcurrentfolder(fonts);
  for (int n = 1; n <= mv.fontcount; ++n) {
    std::string num = std::to_string(n);
    extractall(joinpath(fonts, "font.00" + num), fonts);
    std::string metrics = "fontdata.00" + num;
    readfontmetrics(n, splitlines(readmembertext(joinpath(fonts, metrics))));
    Rfont& f = mv.gamefonts[n];
    // Our decoder tells PNG by content, so the bitmaps need no ".png" name.
    auto sheet = [&](int j) { return joinpath(fonts, "font" + num + ".pn" + std::to_string(j)); };
    std::vector<std::string> sheets;
    for (int j = 1; j <= f.bmpcount; ++j) sheets.push_back(sheet(j));
    const DecodeAhead ahead(std::move(sheets));
    for (int j = 1; j <= f.bmpcount; ++j) {
      std::string error;
      f.images[j] = imagelist().addfromfile(sheet(j), "fon_" + std::to_string(j), true, error);
      if (f.images[j] < 0) logengine(fromdisk(error));
    }
  }
  logengine("Gamefonts loaded (" + inttostr(mv.fontcount) + ").");
}

void fail(const std::string& message) {
  logengine(message);
  host().errordialog(message);
  mv.gamerefused = true;
  requestclose(CloseKind::normal);
}

// Stages 1 and 2: game.dat extracted and its settings read. False when the
// game is too old for this player (the player is told and closes).
bool opengamedat() {
  stage(1);
  zipmaster().extroverwrite = true;
  extractall(datafile("game.dat"), mv.temppath, true);
  setcurrentfolder(mv.temppath);

  stage(2);
  StringList settings = readmember("game.001");
  std::string version = settings.empty() ? std::string() : settings[0].substr(0, 3);
  if (versionnumber(version) < runnableversion) {
    host().errordialog(
          "This game was created with an older version of Quovex and cannot be run with this version of "
          "the engine. Please re-create the game with the latest version of Quovex.");
    mv.gamerefused = true;
    requestclose(CloseKind::normal);
    return false;
  }
  resetconsoleandlanguages();
  logengine("Game.dat opened.. Fileversion : " + version + ".");
  readsettings(settings);
  deletemember("game.001");
  return true;
}

// Stages 3 to 5: the elements, scripts, languages, pass line and sound lists,
// with a summary in the log.
void readgamemembers() {
  stage(3);
  mv.roomcharcount = mv.itemcount = mv.roomcount = 0;
  int objecttypes = readelements(readmember("game.002"));
  deletemember("game.002");

  stage(4);
  int cutscenes = readscripts(readmember("game.003"));
  deletemember("game.003");

  stage(5);
  if (memberexists("game.004")) {
    readlanguages(readmember("game.004"));
    deletemember("game.004");
  }
  removenewmarks();
  if (memberexists("game.005")) readpassline();
  // With the password known, the font sheets are read and decoded on other
  // cores while the stages go on, and so are the first room's pictures from
  // the next stage.
  std::vector<std::string> packs;
  for (int n = 1; n <= mv.fontcount; ++n) packs.push_back("font.00" + std::to_string(n));
  predecodepacks(datafile("fonts.dat"), std::move(packs), zipmaster());
  readsoundlists(readmember("game.006"));
  deletemember("game.006");
  logengine("All Game Data read :");
  logengine("   " + inttostr(mv.roomcount) + " Rooms.");
  logengine("   " + inttostr(mv.roomcharcount) + " Characters.");
  logengine("   " + inttostr(mv.itemcount) + " Items.");
  logengine("   " + inttostr(objecttypes) + " Objects.");
  logengine("   " + inttostr(cutscenes) + " Scripts.");
}

// Stages 6 and 7: the initial state and the restart point made of it.
void setupstartingstate() {
  stage(6);
  int first = setdefaultvalues();
  if (first > 0) predecodefirstroom(first);
  if (first > 0) extractsounds("cut", first, 0);

  stage(7);
  if (!savegame(99)) throw InOutError("the restart point could not be written");
  // A slot without storage is free already.
  for (long i = mv.imagetable.nextstored(1); i <= 15100; i = mv.imagetable.nextstored(i + 1))
    mv.imagetable[i].id = -1;
}

// Stage 8: the music folder made and music.dat extracted into it on a thread of
// its own; no future when the game comes without music.
std::future<ZipReport> startmusicextraction() {
  stage(8);
  std::string music = joinpath(mv.temppath, "music");
  setcurrentfolder(mv.temppath);
  fs::create_directories(music);
  // A game may come without music; everything else here is required. Nothing
  // before the first cutscene plays music, so it is extracted while the
  // next stages go on.
  std::future<ZipReport> musicextracted;
  if (fs::is_regular_file(datafile("music.dat")))
    musicextracted = extractoptionalahead(datafile("music.dat"), music);
  else
    logengine("There is no music.dat: the game plays without music.");
  return musicextracted;
}

// A piece of music refused (too large, compressed past the limit) or
// unreadable is left out, and a music.dat that cannot be opened at all leaves
// the game without music (start-up has warned of it): music is optional.
void musicoutcome(std::future<ZipReport>& musicextracted) {
  if (!musicextracted.valid()) return;
  try {
    logextraction("music.dat", musicextracted.get(), "; the game plays on without it");
  } catch (const std::exception& e) {
    logengine(errortext(e) + "; the game plays without music.");
  }
}

// Stages 9 to 16: fonts, images, textures and walk sounds, while the music is
// extracted; then the music's outcome.
void loadmedia(std::future<ZipReport>& musicextracted) {
  try {
    stage(9);
    loadfonts();
    stage(10);
    loadcursorimages();
    stage(11);
    loadtaskbarimages();
    stage(12);
    loadcoinimages();
    stage(13);
    loadtextsceneandanyroomimages();
    stage(14);
    loaditemimages();
    stage(15);
    drawnoisetextures();
    stage(16);
    loadwalksounds();
  } catch (...) {
    // The media's failure is the one reported; the extraction is waited for
    // and its outcome only logged.
    musicoutcome(musicextracted);
    throw;
  }
  musicoutcome(musicextracted);
}

}  // namespace

bool readgamedat() {
  try {
    if (!opengamedat()) return false;
    readgamemembers();
    setupstartingstate();
    std::future<ZipReport> musicextracted = startmusicextraction();
    loadmedia(musicextracted);

    stage(17);
    logengine("Starting first cutscene...");
    logengine("....................................");
    mv.gamestate = GameState::loadingdone;
    return true;
  } catch (const std::exception& e) {
    fail("The game could not be loaded: " + errortext(e));
    return false;
  }
}

}  // namespace qv
