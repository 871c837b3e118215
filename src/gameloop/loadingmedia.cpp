// The loader's media stages: menu geometry and cursor images, the images of
// the task-bar, coin-interface and anywhere rooms and of the items, the item
// sounds, the effect textures and the walk-sound streams.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "gamedata/archiveextract.h"
#include "gamedata/folders.h"
#include "gamedata/hostservices.h"
#include "gamedata/imageregistry.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "gamedata/textmetrics.h"
#include "gameloop/readgamedat.h"
#include "media/walksounds.h"
#include "platform/zip.h"

namespace qv {

namespace {

// Member names gathered for one extraction from a media archive; the archive
// is opened only when there is something to take from it.
class Batch {
 public:
  explicit Batch(const char* archive) : archive_(archive) {}
  // An image name through the graphics catalogue; unknown names are skipped.
  void addimage(const std::string& name, bool once = true) {
    if (name.empty()) return;
    std::string member = mediafile(name);
    if (member == "-1") return;
    add(member, once);
  }
  void add(const std::string& member, bool once = true) {
    // With once false, a member already gathered is added again. loadroomimages does this for the
    // main image.
    if (once && has(member)) return;
    names_.push_back(member);
  }
  bool has(const std::string& member) const {
    return std::find(names_.begin(), names_.end(), member) != names_.end();
  }
  void extract() {
    // Nothing gathered means the archive is never listed or opened.
    if (names_.empty()) return;
    ZipComponent& zip = zipmaster();
    // A listing failure logs the zip error and extracts nothing from this batch.
    if (!zip.list(joinpath(datafolder(), archive_))) {
      logengine(fromdisk(zip.error()));
      return;
    }
    // Members land in the temp folder, and the gathered names become the extraction's file
    // arguments.
    zip.extrbasedir = mv.temppath;
    zip.fspecargs = names_;
    logextraction(archive_, zip.extract());
  }

 private:
  std::string archive_;
  std::vector<std::string> names_;
};

template <class F>
void eachobjectimage(const Rroom& room, F f) {
  // Calls f with both images of every frame of every state of each placed object that has an
  // instance name and a valid source type. Empty names are passed through, so each caller filters
  // them.
  if (!room.objekt.allocated()) return;
  for (const Rroomobj& o : room.objekt.get()) {
    if (o.instance.empty() || !Table<Robj, 1, maxgameobjs>::valid(o.sourcenum)) continue;
    const Robj& type = mv.gameobjs[o.sourcenum];
    if (!type.frame.allocated()) continue;
    for (const auto& state : type.frame.get())
      for (const Rframe& fr : state) {
        f(fr.image1);
        f(fr.image2);
      }
  }
}

// Extracts and registers the object images of a room (and its main image).
int loadroomimages(int n, const char* category, bool mainimage) {
  const Rroom& room = mv.rooms[n];
  // There are three passes over the same names: extract from gfx.dat, start decoding ahead, then
  // register each name with findimage.
  Batch batch("gfx.dat");
  eachobjectimage(room, [&](const std::string& name) { batch.addimage(name); });
  if (mainimage) batch.addimage(room.mainimage, false);
  batch.extract();
  std::vector<std::string> names;
  eachobjectimage(room, [&](const std::string& name) { names.push_back(name); });
  if (mainimage) names.push_back(room.mainimage);
  // This local lives until the return, so every findimage call below, the main image's included,
  // runs while it exists.
  const DecodeAhead ahead = decodeimagesahead(category, names);
  eachobjectimage(room, [&](const std::string& name) {
    if (!name.empty()) findimage(category, name, true);
  });
  // The result is the main image's registry index, or -1 when no main image was asked for.
  return mainimage ? findimage(category, room.mainimage, true) : -1;
}

int soundslot(const std::string& name) {
  const Rmediaspeicher& pool = mv.soundpool;  // read only: no storage for empty entries
  // Scans every pool entry and compares names exactly, so the first match wins.
  for (long i = 0; i < maxmediaentries; ++i)
    if (pool.name[i] == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

void loadcursorimages() {
  mv.menucol1 = textwidth("OAOAO", 1);
  mv.menucol2 = textwidth("AOAOAOAOAOAOAOA", 1);
  // The margin is a 24th of the screen height, rounded; a height of 480 gives 20.
  mv.menumargin = roundtoint(mv.screenheight * 0.0416666666);
  // w and h are half the menu's width and height, and the box is centred on the screen. With
  // columns of 60 and 180 and a margin of 20, w = 150; on a 640-wide screen the left edge is then
  // 170 and the right 470.
  int w = roundtoint((mv.menucol1 + mv.menucol2 + 3 * mv.menumargin) / 2.0);
  int h = roundtoint((12 * mv.gamefonts[1].patheight + 3 * mv.menumargin) / 2.0);
  mv.menuleft = mv.screenwidth / 2 - w;
  mv.menutop = mv.screenheight / 2 - h;
  mv.menuright = mv.screenwidth / 2 + w;
  mv.menubottom = mv.screenheight / 2 + h;
  Batch batch("gfx.dat");
  for (const auto& cursor : mv.mousestate.frame)
    for (const std::string& name : cursor) batch.addimage(name);
  batch.extract();
  std::vector<std::string> names;
  // Every cursor name is gathered again, empties included, so the decode list matches the cursor
  // table. Only non-empty names are registered.
  for (const auto& cursor : mv.mousestate.frame)
    for (const std::string& name : cursor) names.push_back(name);
  const DecodeAhead ahead = decodeimagesahead("mou", names);
  for (const std::string& name : names)
    if (!name.empty()) findimage("mou", name, true);
}

void loadtaskbarimages() {
  if (!mv.taskbarshown) return;
  int n = roomindex(mv.taskbarroomname);
  // An unknown room name leaves taskbarroom as it was and loads nothing.
  if (n < 0) return;
  mv.taskbarroom = n;
  loadroomimages(n, "tas", true);
}

void loadcoinimages() {
  // coinpos is reset even when the coin interface is off.
  mv.coinpos = {0, 0};
  if (!mv.coininterface) return;
  mv.coinmenuroom = -1;
  int n = roomindex(lowercase(mv.coinroomname));
  // A coin room that cannot be found turns the coin interface off for the rest of the run.
  if (n < 0) {
    mv.coininterface = false;
    return;
  }
  mv.coinmenuroom = n;
  int i = loadroomimages(n, "coi", true);
  const Rroom& room = mv.rooms[n];
  // The starting rectangle is one pixel just above and left of the anchor. A main image with a
  // registry index above 0 replaces it with the image's bounds at the origin.
  TRect r{mv.coinanchorx - 1, mv.coinanchory - 1, mv.coinanchorx, mv.coinanchory};
  if (!room.mainimage.empty() && i > 0) {
    int id = mv.imagetable[i].id;
    r = {0, 0, imagewidth(id), imageheight(id)};
  }
  if (room.objekt.allocated())
    for (const Rroomobj& o : room.objekt.get()) {
      if (o.instance.empty() || !Table<Robj, 1, maxgameobjs>::valid(o.sourcenum)) continue;
      const Robj& type = mv.gameobjs[o.sourcenum];
      bool drawn = false;
      if (type.frame.allocated())
        for (const auto& state : type.frame.get())
          for (const Rframe& fr : state) drawn = drawn || !fr.image1.empty() || !fr.image2.empty();
      // The rectangle grows to cover each placed object that names at least one image. For
      // example, {0,0,100,50} with a 30×20 object at (90,40) becomes {0,0,120,60}.
      if (!drawn) continue;
      double x = o.position.x, y = o.position.y;
      if (x < r.left) r.left = roundtoint(x);
      if (y < r.top) r.top = roundtoint(y);
      if (x + type.width > r.right) r.right = roundtoint(x + type.width);
      if (y + type.height > r.bottom) r.bottom = roundtoint(y + type.height);
    }
  // Only left and top are clamped, so right and bottom can exceed the screen.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  mv.coinrect = r;
}

void loadtextsceneandanyroomimages() {
  // The text-scene background is only extracted here, not registered.
  if (mv.textmode.use_bgimage) {
    Batch batch("gfx.dat");
    batch.addimage(mv.textmode.bgimage);
    batch.extract();
  }
  if (mv.anyroomname.empty()) return;
  int n = roomindex(mv.anyroomname);
  if (n < 0) return;
  mv.anyroom = n;
  loadroomimages(n, "any", false);
}

void loaditemimages() {
  auto eachimage = [](const RItem& it, auto f) {
    if (!it.frame.allocated()) return;
    for (const auto& state : it.frame.get())
      for (const auto& frame : state) f(frame[1]);
  };
  {
    Batch images("gfx.dat");
    for (const RItem& it : std::as_const(mv.gameitems))
      if (!it.name.empty()) eachimage(it, [&](const std::string& name) { images.addimage(name); });
    images.extract();
  }
  std::vector<std::string> names;
  for (const RItem& it : std::as_const(mv.gameitems))
    if (!it.name.empty()) eachimage(it, [&](const std::string& name) { names.push_back(name); });
  const DecodeAhead ahead = decodeimagesahead("ite", names);
  Batch sounds("sfx.dat");
  for (const RItem& it : std::as_const(mv.gameitems)) {
    if (it.name.empty()) continue;
    for (const std::string& s : it.exlist) {
      // Sounds already listed, by an earlier stage or an earlier item, are skipped. A name is
      // recorded when gathered, before the batch is extracted.
      if (std::find(mv.extractedsounds.begin(), mv.extractedsounds.end(), s) != mv.extractedsounds.end())
        continue;
      int slot = soundslot(s);
      if (slot < 0) continue;
      // The member name is the sound name plus its lowercased pool extension: "bell" with "WAV"
      // gives "bell.wav".
      std::string member = s + "." + lowercase(mv.soundpool.endung[slot]);
      if (!issafename(member) || sounds.has(member)) continue;
      sounds.add(member);
      mv.extractedsounds.push_back(s);
    }
    // Each item's images are registered while the decode-ahead object is still alive.
    eachimage(it, [](const std::string& name) {
      if (!name.empty()) findimage("ite", name, true);
    });
  }
  sounds.extract();
}

void drawnoisetextures() {
  host().drawnoisetextures();
}

void loadwalksounds() {
  for (int i = 1; i <= mv.roomcharcount; ++i) {
    Rroomchar& c = mv.roomchars[i];
    if (c.walksound_name.empty()) continue;
    // This flag is cleared again when the pool has no entry of this name.
    c.walksound_on = true;
    std::string n = lowercase(c.walksound_name);
    int slot = soundslot(n);
    if (slot < 0) {
      c.walksound_on = false;
      continue;
    }
    std::string member = n + "." + lowercase(mv.soundpool.endung[slot]);
    if (!issafename(member)) {
      logengine("Walk sound " + member + " is not a plain file name");
      continue;
    }
    // The member's name is in the game's code page, the file's on disk UTF-8.
    std::string file = safepath(mv.temppath, member);
    // Extraction runs only when the file is not already in the temp folder, and the name then
    // joins extractedsounds.
    if (!std::filesystem::is_regular_file(file)) {
      Batch batch("sfx.dat");
      batch.add(member);
      mv.extractedsounds.push_back(n);
      batch.extract();
    }
    // The file is checked again, because extraction may have failed. The current folder is set to
    // the temp folder before the stream is opened.
    if (std::filesystem::is_regular_file(file)) {
      setcurrentfolder(mv.temppath);
      openwalksound(c, file);
    }
  }
}

}  // namespace qv
