// game.002: the mouse cursors and the element blocks (items, object types,
// character types, room characters, rooms with their objects).
#include <memory>

#include "gamedata/lookups.h"
#include "gamedata/memberreader.h"
#include "gamedata/memberreaders.h"
#include "gamedata/mainvars.h"
#include "gamedata/textfields.h"

namespace qv {

namespace {

void readcursors(MemberReader& r) {
  // Two header lines come first, then ten cursor blocks of 29 lines each: 25 frame names, the
  // command, the speed and the click point.
  r.skip(2, "the header lines");
  Rmouse& m = mv.mousestate;
  for (int c = 1; c <= 10; ++c) {
    const char* due = "the mouse-cursor blocks";
    for (int f = 1; f <= 25; ++f) m.frame[c][f] = r.next(due);
    m.commands[c] = r.toint(r.next(due));
    m.animspeed[c] = r.toint(r.next(due));
    m.clickpoint[c].x = r.toint(r.next(due));
    m.clickpoint[c].y = r.toint(r.next(due));
    m.ani_step[c] = 1;
    m.ani_pos[c] = 1;
    // ani_count becomes the highest frame index with a name, so earlier gaps still count; a cursor
    // with no frames keeps its previous ani_count.
    for (int f = 25; f >= 1; --f)
      if (!m.frame[c][f].empty()) {
        m.ani_count[c] = f;
        break;
      }
  }
  m.currentbefehl = 1;
  m.rightclick = 2;
  // rightclick starts at 2 and becomes 1 when any of cursors 2..9 has a first frame, unless both
  // coin settings are on; donothing forces 2 again.
  if (!(mv.coininterface && mv.coinrightclick))
    for (int c = 2; c <= 9; ++c)
      if (!m.frame[c][1].empty()) m.rightclick = 1;
  if (m.donothing) m.rightclick = 2;
}

void readitem(MemberReader& r, RItem& it, const std::string& header) {
  // Each header's name is taken from just past its marker and a blank, here "//Item ", and
  // lowercased; the other readers use their own markers the same way.
  it.name = lowercase(frompos(header, 8));
  const char* due = "the lines of the item block";
  auto& frames = it.frame.edit();
  // Ten states of 25 frame lines plus a speed line, 260 lines per item block.
  for (int s = 1; s <= 10; ++s) {
    for (int f = 1; f <= 25; ++f) {
      const std::string& line = r.next(due);
      frames[s][f][1] = getfield(line, 1);
      frames[s][f][2] = macrontosemi(getfield(line, 2));
    }
    it.animspeed[s] = r.toint(r.next(due));
    it.ani_step[s] = 1;
    it.ani_pos[s] = 1;
    for (int f = 25; f >= 1; --f)
      if (!frames[s][f][1].empty() || !frames[s][f][2].empty()) {
        it.ani_count[s] = f;
        break;
      }
  }
  it.zustand = 1;
  it.doscriptline = true;
  it.zustand_speicher.fill(0);
}

// 30 frames of three lines and the speed; returns the count of frames in use.
void readframes(MemberReader& r, Arr<Rframe, 1, 30>& frames, Byte& speed, Byte& count, const char* due) {
  // Three lines per frame, two image names and five fields of two points and a script, so one call
  // reads 91 lines including the speed.
  for (int f = 1; f <= 30; ++f) {
    Rframe& fr = frames[f];
    fr.image1 = r.next(due);
    fr.image2 = r.next(due);
    const std::vector<std::string> fields = getfields(r.next(due), 5);
    fr.x1 = r.toint(fields[0]);
    fr.y1 = r.toint(fields[1]);
    fr.x2 = r.toint(fields[2]);
    fr.y2 = r.toint(fields[3]);
    fr.skriptzeile = macrontosemi(fields[4]);
    fr.image1num = -99;
    fr.image2num = -99;
  }
  speed = static_cast<Byte>(r.toint(r.next(due)));
  // The count is the last frame with an image or a script; when all 30 are empty it keeps the
  // caller's value.
  for (int f = 30; f >= 1; --f)
    if (!frames[f].image1.empty() || !frames[f].image2.empty() || !frames[f].skriptzeile.empty()) {
      count = static_cast<Byte>(f);
      break;
    }
}

void readobject(MemberReader& r, Robj& o, const std::string& header) {
  const char* due = "the lines of the object block";
  o.name = lowercase(frompos(header, 10));
  // Three lines of size and drawadd, then ten animations of 91 lines each.
  o.width = static_cast<Word>(r.toint(r.next(due)));
  o.height = static_cast<Word>(r.toint(r.next(due)));
  o.drawadd = r.totruth(r.next(due));
  auto& frames = o.frame.edit();
  for (int s = 1; s <= 10; ++s) readframes(r, frames[s], o.animspeed[s], o.ani_count[s], due);
}

void readcharacter(MemberReader& r, Rcharacter& c, const std::string& header) {
  const char* due = "the lines of the character block";
  c.name = lowercase(frompos(header, 13));
  c.textcolor = static_cast<TColor>(r.toint(r.next(due)));
  c.walkspeed = r.toint(r.next(due));
  c.dontzoom = r.totruth(r.next(due));
  c.useleft = r.totruth(r.next(due));
  c.memres = r.totruth(r.next(due));
  c.ghost = r.totruth(r.next(due));
  c.walksound_name = r.next(due);
  const std::string& extras = r.next(due);
  for (int i = 1; i <= 20; ++i) c.extranames[i] = lowercase(getfield(extras, i));
  c.defaultfont = r.toint(r.next(due));
  c.charzoom = r.toint(r.next(due));
  auto& frames = c.frame.edit();
  // 36 animations, each with its size and middle point before its 91 frame lines.
  for (int a = 1; a <= 36; ++a) {
    c.width[a] = static_cast<Word>(r.toint(r.next(due)));
    c.height[a] = static_cast<Word>(r.toint(r.next(due)));
    c.middle[a].x = r.toint(r.next(due));
    c.middle[a].y = r.toint(r.next(due));
    readframes(r, frames[a], c.animspeed[a], c.ani_count[a], due);
  }
}

void readroomchar(MemberReader& r, Rroomchar& rc, const std::string& header) {
  const char* due = "the lines of the room-character block";
  rc.instance = lowercase(frompos(header, 14));
  rc.source = lowercase(r.next(due));
  // mv.characters holds only the character blocks stored so far in this pass, so only those can
  // supply the middle point, walk sound and idle frames below.
  rc.sourcenum = charindex(rc.source);
  rc.iswhere = lowercase(r.next(due));
  rc.position.x = static_cast<float>(r.toint(r.next(due)));
  rc.position.y = static_cast<float>(r.toint(r.next(due)));
  rc.startdirection = static_cast<Byte>(r.toint(r.next(due)));
  rc.moveable = r.totruth(r.next(due));
  r.skip(1, due);

  rc.aktion = rc.startdirection == 4 ? 3 : rc.startdirection;
  const Rcharacter* type = Table<Rcharacter, 1, maxcharacters>::valid(rc.sourcenum)
                               ? &mv.characters[rc.sourcenum]
                               : nullptr;
  // The read position is shifted by the type's middle point for the start direction: x 100 with
  // middle x -20 becomes 80; directions outside 1..36 leave it as read.
  if (type && rc.startdirection >= 1 && rc.startdirection <= 36) {
    rc.position.x += static_cast<float>(type->middle[rc.startdirection].x);
    rc.position.y += static_cast<float>(type->middle[rc.startdirection].y);
  }
  rc.doscriptline = true;
  rc.anistep.fill(1);
  rc.anipos.fill(1);
  rc.zustandspeicher.fill(0);
  rc.aktionbackup = 0;
  rc.stepcount = 0;
  rc.zoom = 1.0;
  rc.walksound_name = type ? type->walksound_name : std::string();
  rc.walksound_on = false;
  rc.stopzoom = false;
  rc.boredcount1 = 1000;
  rc.boredcount2 = 1;
  rc.hasbored = false;
  // hasbored is set when animation 13 or 14 of the type has an image in its first frame; without
  // an allocated frame table it stays false.
  if (type && type->frame.allocated()) {
    const auto& fr = type->frame.get();
    for (int a : {13, 14})
      if (!fr[a][1].image1.empty() || !fr[a][1].image2.empty()) rc.hasbored = true;
  }
  rc.dowait = rc.dowait2 = rc.dowait3 = rc.dowait4 = false;
  rc.dowait5.fill(false);
  rc.speaktime = 0;
  rc.usefont = -1;
  rc.islinked = false;
  rc.iswalking = false;
  rc.isrunning = false;
  for (int i = 1; i <= 5; ++i) {
    rc.inventory[i].clear();
    rc.inventorycount[i] = TIntegerList();
    rc.inventory_pos[i] = 1;
  }
  rc.lightist.fill(255);
  rc.lightsoll.fill(255);
  rc.lookto = 999;
  rc.lookbackup.clear();
  rc.lastwalkto = {-1, -1};
  rc.walkpixel = {0, 0};
  rc.walkrest = {0, 0};
  rc.nextstep = {0, 0};
}

void readfxshape(MemberReader& r, Rfxshape& fx, const char* due) {
  const std::string& flags = r.next(due);
  fx.active = r.totruth(getfield(flags, 1));
  std::string rp = getfield(flags, 2);
  // An empty second field leaves useroompos unchanged.
  if (!rp.empty()) fx.useroompos = r.totruth(rp);
  fx.style = r.toint(r.next(due));
  fx.roomname = r.next(due);
  fx.middle = r.toint(r.next(due));
  fx.mirrorview.x = r.toint(r.next(due));
  fx.mirrorview.y = r.toint(r.next(due));
  fx.strength = static_cast<Cardinal>(r.toint(r.next(due)));
  if (fx.strength == 0) fx.strength = 1;
  // Four x,y pairs in fields 1..8, so corner i takes fields 2i-1 and 2i.
  const std::string& corners = r.next(due);
  for (int i = 1; i <= 4; ++i) {
    fx.ecken[i].x = r.toint(getfield(corners, 2 * i - 1));
    fx.ecken[i].y = r.toint(getfield(corners, 2 * i));
  }
}

void readroom(MemberReader& r, Rroom& room, const std::string& header) {
  const char* due = "the lines of the room block";
  room.name = lowercase(frompos(header, 8));
  // A room block is 38 lines: ten single values, the light line, three eight-line effect shapes,
  // the item-map flag, the panel line and the walk map line.
  room.width = r.toint(r.next(due));
  room.height = r.toint(r.next(due));
  room.position.x = room.sollpos.x = r.toint(r.next(due));
  room.position.y = room.sollpos.y = r.toint(r.next(due));
  room.deepline1 = r.toint(r.next(due));
  room.deepline2 = r.toint(r.next(due));
  room.zoomfactor = r.toint(r.next(due));
  room.mainimage = r.next(due);
  room.paraimage = r.next(due);
  room.doppelwalkmap = r.totruth(r.next(due));
  const std::string& light = r.next(due);
  for (int i = 1; i <= 3; ++i) room.light[i] = r.toint(getfield(light, i));
  for (int i = 1; i <= 3; ++i) readfxshape(r, room.fxshape[i], due);
  room.has_itemmap = r.totruth(r.next(due));
  const std::string& panel = r.next(due);
  // Panel fields 1..4 are the item map, 5 and 6 width and height (1.0 when empty), 7 the spacing
  // (5 at screen width 320, else 10).
  room.itemmap = {r.toint(getfield(panel, 1)), r.toint(getfield(panel, 2)), r.toint(getfield(panel, 3)),
                  r.toint(getfield(panel, 4))};
  std::string w = getfield(panel, 5), h = getfield(panel, 6), sp = getfield(panel, 7);
  room.itemwidth = w.empty() ? 1.0 : r.toreal(w);
  room.itemheight = h.empty() ? 1.0 : r.toreal(h);
  room.itemspacing = !sp.empty() ? r.toint(sp) : mv.screenwidth == 320 ? 5 : 10;
  readwalkmapline(room, r.next(due));
  // Reset so the room-object blocks after this room fill slots from 1.
  room.maxobj = 0;
  room.lightist.fill(255);
  // A room narrower than a widescreen is centred: screen 640 and room 480 give wx 80.
  room.wx = (mv.widescreen && room.width < mv.screenwidth) ? (mv.screenwidth - room.width) / 2 : 0;
}

void readroomobj(MemberReader& r, Rroomobj& o, const std::string& header) {
  const char* due = "the lines of the room-object block";
  // A room-object block is eight lines, the last skipped.
  o.instance = lowercase(frompos(header, 14));
  o.source = lowercase(r.next(due));
  o.sourcenum = objindex(o.source);
  o.position.x = static_cast<float>(r.toint(r.next(due)));
  o.sollpos.x = static_cast<int>(o.position.x);
  o.position.y = static_cast<float>(r.toint(r.next(due)));
  o.sollpos.y = static_cast<int>(o.position.y);
  o.zustand = r.toint(r.next(due));
  o.viewstyle = r.toint(r.next(due));
  o.viewpoint = r.toint(r.next(due));
  r.skip(1, due);
  o.doscriptline = true;
  o.ani_step.fill(1);
  o.ani_pos.fill(1);
  o.inst_zustand = -1;
  o.zustand_speicher.fill(static_cast<ShortInt>(-1));  // 255 in a signed byte
  o.lightsoll.fill(255);
  o.lightist.fill(255);
  o.alphasoll = 255;
  o.alphaist = 255;
}

}  // namespace

int readelements(const StringList& lines) {
  MemberReader r("game.002", lines);
  // The cursor blocks are read by count; every block after them is found by its header line.
  readcursors(r);
  // One guard per kind caps the stored blocks; room objects get a fresh guard per room, so their
  // cap counts per room.
  CapacityGuard items(r, "items", maxitems), objs(r, "object types", maxgameobjs),
      chars(r, "character types", maxcharacters), roomchars(r, "room characters", maxroomchars),
      rooms(r, "rooms", maxrooms);
  int objcount = 0, charcount = 0;
  Rroom* lastroom = nullptr;  // the room that room-object blocks belong to
  std::unique_ptr<CapacityGuard> roomobjs;
  bool warnedstray = false;
  while (const std::string* at = r.nextifany()) {
    const std::string line = *at;
    // Room objects attach only to the room just read or its objects; after any other block the
    // line opens nothing and counts as stray.
    if (startswith(line, ";;Roomobject") && lastroom) {
      int k = lastroom->maxobj + 1;
      Rroomobj scratch;
      bool fits = roomobjs->fits(k);
      // A block that does not fit is still read, into scratch, so the reader moves past its lines
      // to the next header.
      readroomobj(r, fits ? lastroom->objekt[k] : scratch, line);
      if (fits) lastroom->maxobj = k;
      continue;
    }
    lastroom = nullptr;
    if (startswith(line, "//Item")) {
      RItem scratch;
      bool fits = items.fits(mv.itemcount + 1);
      readitem(r, fits ? mv.gameitems[mv.itemcount + 1] : scratch, line);
      if (fits) ++mv.itemcount;
    } else if (startswith(line, "//Object")) {
      Robj scratch;
      bool fits = objs.fits(objcount + 1);
      readobject(r, fits ? mv.gameobjs[objcount + 1] : scratch, line);
      ++objcount;
    } else if (startswith(line, "//Character")) {
      Rcharacter scratch;
      bool fits = chars.fits(charcount + 1);
      readcharacter(r, fits ? mv.characters[charcount + 1] : scratch, line);
      if (fits) ++charcount;
    } else if (startswith(line, "//Rcharacter")) {
      Rroomchar scratch;
      bool fits = roomchars.fits(mv.roomcharcount + 1);
      readroomchar(r, fits ? mv.roomchars[mv.roomcharcount + 1] : scratch, line);
      if (fits) ++mv.roomcharcount;
    } else if (startswith(line, "//Room")) {
      auto scratch = std::make_unique<Rroom>();
      bool fits = rooms.fits(mv.roomcount + 1);
      Rroom& room = fits ? mv.rooms[mv.roomcount + 1] : *scratch;
      readroom(r, room, line);
      if (fits) ++mv.roomcount;
      lastroom = &room;
      // A dropped room sets no lastroom; its object blocks are consumed by the loop below instead.
      if (!fits) lastroom = nullptr;
      roomobjs = std::make_unique<CapacityGuard>(r, "objects in room " + room.name, maxroomobjs);
      if (!fits) {
        // Objects of a dropped room are read into scratch slots and dropped too.
        while (!r.atend() && startswith(lines[static_cast<std::size_t>(r.lineno())], ";;Roomobject")) {
          std::string h = r.next();
          Rroomobj o;
          readroomobj(r, o, h);
        }
      }
    } else if (!warnedstray) {
      // Only the first stray line per member is warned about; later ones are skipped silently.
      warnedstray = true;
      r.warn("a line that opens no block is skipped");
    }
  }
  // objcount counts every //Object header met.
  return objcount;
}

}  // namespace qv
