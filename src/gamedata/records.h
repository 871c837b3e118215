// The record types of the game: the world (frames, object types, room objects,
// fx shapes, rooms, characters, room characters, items, groups) and the records
// of scripts, variables, texts, fonts, languages, images, media, presets and the
// interface. The tables holding them are in mainvars.h.
#pragma once

#include <cstdint>
#include <string>

#include "gamedata/basetypes.h"
#include "gamedata/integerlist.h"
#include "gamedata/tables.h"

namespace qv {

// ---- Game world -------------------------------------------------------------

struct Rframe {
  std::string image1;       // image key of the first image, empty = none
  std::string image2;       // drawn over the first, empty = none
  std::string skriptzeile;  // statement run once when the frame is shown
  int x1 = 0, y1 = 0;       // drawing offset of image1
  int x2 = 0, y2 = 0;       // drawing offset of image2
  int image1num = -99;      // cached image-table slot, -99 = not looked up yet
  int image2num = -99;
};

struct Robj {
  std::string name;
  Lazy<Arr<Arr<Rframe, 1, 30>, 1, 10>> frame;  // [state][frame]
  int stat = 0;
  Arr<Byte, 1, 10> animspeed;
  Arr<Byte, 1, 10> ani_count;
  Word width = 0, height = 0;
  bool drawadd = false;
};

struct Rroomobj {
  std::string source;    // object type name
  std::string instance;  // empty = free slot
  TPoint sollpos;
  int movetime = 0;
  double movespeed = 0;
  TPoint2 speedxy;
  TPoint2 position;
  int zustand = 0;  // state 1..10, 0 = hidden
  bool doscriptline = false;
  int viewstyle = 0;  // 0 background, 1 depth-sorted, 2 foreground
  int viewpoint = 0;
  StringList skript;
  StringList exlist;
  int inst_zustand = 0;
  Arr<ShortInt, 1, 10> zustand_speicher;  // -1 = empty entry
  Arr<Byte, 1, 10> ani_step;
  Arr<Byte, 1, 10> ani_pos;
  Arr<int, 1, 3> lightsoll;
  Arr<int, 1, 3> lightist;
  Byte alphasoll = 0;
  Byte alphaist = 0;
  int sourcenum = 0;
};

struct Rfxshape {
  bool active = false;
  bool useroompos = false;
  int style = 0;  // 0 floor reflection, 1 wall mirror, 2 particle mask
  std::string roomname;
  int middle = 0;
  TPoint ziehmitte;
  TPoint mirrorview;
  Cardinal strength = 0;
  Arr<TPoint, 1, 4> ecken;
};

// One walk-map cell: the blocked flag, the script flag and the cell's script.
struct Rwalkcell {
  Byte blocked = 0;
  Byte scriptflag = 0;
  Lazy<StringList> script;
};

constexpr int walkmapwidth = 192;
constexpr int walkmapheight = 96;
using Rwalkmap = Arr<Arr<Rwalkcell, 1, walkmapheight>, 1, walkmapwidth>;  // [x][y]

struct Rroom {
  StringList skript;
  StringList exlist;
  std::string name;
  int width = 0, height = 0;
  int wx = 0;
  TPoint position;
  TPoint sollpos;
  int deepline1 = 0, deepline2 = 0;
  int zoomfactor = 0;
  std::string mainimage, paraimage;
  Lazy<Rwalkmap> walkmap;
  Lazy<Arr<Rroomobj, 1, 200>> objekt;
  int maxobj = 0;
  bool doppelwalkmap = false;
  bool has_itemmap = false;
  TRect itemmap;
  double itemheight = 0, itemwidth = 0;
  int itemspacing = 0;
  Arr<int, 1, 3> light;
  Arr<int, 1, 3> lightist;
  Arr<Rfxshape, 1, 3> fxshape;
};

struct Rcharacter {
  std::string name;
  Arr<Byte, 1, 36> animspeed;
  Arr<Byte, 1, 36> ani_count;
  Arr<Word, 1, 36> width;
  Arr<Word, 1, 36> height;
  TColor textcolor = 0;
  Arr<TPoint, 1, 36> middle;
  Arr<std::string, 1, 20> extranames;
  int walkspeed = 0;
  bool dontzoom = false;
  bool useleft = false;
  bool memres = false;
  bool ghost = false;
  std::string walksound_name;
  int defaultfont = 0;
  int charzoom = 0;
  Lazy<Arr<Arr<Rframe, 1, 30>, 1, 36>> frame;  // [animation][frame]
};

struct Rroomchar {
  std::string lookbackup;
  Arr<Byte, 1, 3> lightist;
  Arr<Byte, 1, 3> lightsoll;
  double zoom = 0;
  int charzoom_ist = 0;
  int charzoom_soll = 0;
  bool stopzoom = false;
  int lastspeech = 0;
  std::string source;
  std::string instance;  // empty = free slot
  std::string iswhere;
  TPoint2 position;
  Byte startdirection = 0;
  int aktion = 0;
  bool doscriptline = false;
  bool moveable = false;
  Arr<Byte, 1, 10> zustandspeicher;
  int aktionbackup = 0;
  Arr<Byte, 1, 36> anistep;
  Arr<Byte, 1, 36> anipos;
  StringList charskript;
  StringList exlist;
  int boredcount1 = 0, boredcount2 = 0;
  bool hasbored = false;
  int speaktime = 0;
  int fadetime = 0;
  std::string speaktext;
  int speakfont = 0;
  int usefont = 0;
  TPoint walkto;
  TPoint nextstep;
  bool walksound_on = false;
  Cardinal walksound = 0;
  Cardinal walksound_decode = 0;
  // The silence still to append is kept by the audio engine with the stream.
  Cardinal walksound_dsp = 0;
  float walksound_freq = 0;
  std::string walksound_name;
  TPoint lastpos;
  bool dowait = false, dowait2 = false, dowait3 = false, dowait4 = false;
  Arr<bool, 1, 100> dowait5;
  TPoint lastwalkto;
  TPoint2 walkpixel;
  TPoint2 walkrest;
  bool iswalking = false;
  int turndelay = 0;
  int lookto = 0;
  int stepcount = 0;
  bool islinked = false;
  bool isrunning = false;
  std::string linkedto;
  int linkx = 0, linky = 0;
  Arr<TPoint, 1, 255> steps;
  Arr<StringList, 1, 5> inventory;
  Arr<int, 1, 5> inventory_pos;
  Arr<TIntegerList, 1, 5> inventorycount;
  int sourcenum = 0;
};

struct RItem {
  std::string name;
  Arr<int, 1, 10> animspeed;
  // [state][frame][1 image name, 2 the frame's script line]
  Lazy<Arr<Arr<Arr<std::string, 1, 2>, 1, 25>, 1, 10>> frame;
  StringList skript;
  StringList exlist;
  Arr<int, 1, 10> ani_step;
  Arr<int, 1, 10> ani_pos;
  Arr<int, 1, 10> ani_count;
  int zustand = 0;
  bool doscriptline = false;
  Arr<Byte, 1, 10> zustand_speicher;
};

struct RGroup {
  std::string name;
  Arr<std::string, 1, 20> objs;
  Arr<TPoint, 1, 20> objxy;
};

// ---- Scripts, variables, texts, fonts, images, media ----------------------

struct Rcutscene {
  std::string name;
  StringList skript;
  StringList exlist;
};

struct Rfunction {
  std::string scriptname;  // empty = free slot
  int loopcount = 0;       // -1 endless
  StringList scriptpart;
  int warten = 0;
  bool loop2style = false;
  bool switch_ = false;  // "switch": set once the function has started
};

struct RGamebool {
  std::string name;
  bool checked = false;
};

struct Rgameint {
  std::string name;  // empty = free slot
  bool isstring = false;
  std::string text;
  int wert = 0;
  double kommawert = 0;
};

struct Rrecentnum {
  std::string name;
  int pos = 0;
};

struct RTextline {
  std::string name;  // empty = free slot
  std::string realtext;
  std::string showntext;
  int fontnum = 0;
  TColor farbe = 0;
  bool zeigen = false;
  TPoint2 pos;
  int binded = 0;
  std::string bindtext;
  int fadetime = 0;
  Byte fadebyte = 0;
  bool goesdown = false;
  TPoint sollpos;
  int movetime = 0;
  double movespeed = 0;
  TPoint2 speedxy;
  int align = 0;  // 0 left, 1 centred, 2 right
};

struct Rfont {
  int bmpcount = 0;
  int patwidth = 0, patheight = 0;
  int rowcount = 0, colcount = 0;
  Arr<int, 32, 255> charwidths;
  Arr<int, 32, 255> charwidths2;
  Arr<int, 1, 30> images;  // image-list index of each glyph bitmap, -1 = none
  int charset = 0;
  std::string charsetname;
  int fading = 0;
  int spacing = 0;
  Rfont() { images.fill(-1); }
};

struct RLang {
  StringList speech, voicespeech, offspeech, voiceoffspeech, showinfo, textout, setstring, row,
      kommandos;
  std::string name;
};

struct Rimg {
  int id = -1;  // index in the image list, -1 = free slot
  std::string name;
  int width = 0, height = 0;
};

// A media catalogue: entry names as written and their three-letter extensions.
struct Rmediaspeicher {
  Table<std::string, 0, 14999> name;
  Table<std::string, 0, 14999> endung;
};

struct Rdsp {
  std::string name;
  int typ = 0;  // effect kind 1..5
  Arr<float, 1, 36> werte;
};

struct Rmovie {
  std::string name;
  bool active = false;
  int fps = 0;
  double step = 0;
  Arr<int, 1, 500> images;
  int count = 0;
  TRect display;
  int anipos = 0;
  double anistep = 0;
};

struct Rmouse {
  Arr<Arr<std::string, 1, 25>, 1, 10> frame;  // [cursor][frame]
  Arr<int, 1, 10> commands;
  int currentbefehl = 0;
  bool intelligent = false;
  bool donothing = false;
  int instmouse = 0;
  int rightclick = 0;
  bool usewheel = false;
  int wheelisup = 0, wheelisdown = 0;
  Arr<int, 1, 10> animspeed, ani_step, ani_pos, ani_count;
  Arr<TPoint, 1, 10> clickpoint;
};

struct Rkonsole {
  bool active = false;
  StringList liste;  // the message list
  std::string zeile;
  int pos = 0;
  int maxpos = 0;
  int scrollpos = 0;
};

// One script's text-scene rows, [level][row]: -1 not yet set, 1 active, 0 inactive.
struct Rrowstates : Arr<Arr<ShortInt, 1, 9>, 1, 9> {
  Rrowstates() {
    for (auto& level : *this) level.fill(-1);
  }
};

struct Rtextmode {
  bool intextscene = false;
  bool notalk = false;
  std::string name_of_scene;
  int currentlevel = 0;
  int phase = 0;
  StringList zwischen;
  Table<Rrowstates, 1, 5000> rows;  // by script
  int rowcount = 0;
  int mouseover = 0;
  int x = 0, y = 0, width = 0, itemsize = 0;
  bool use_bgimage = false;
  std::string bgimage;
};

struct Rcutmode {
  bool incutscene = false;
  bool fakecut = false;
  bool jumpover = false;
  std::string lastmusic, lastroom;
  bool notalk = false;
  std::string name_of_scene;
  TPoint position;
};

struct Entertextstuff {
  bool active = false;
  TPoint pos;
  int font = 0;
  int maxchar = 0;
  TColor color = 0;
  std::string displaytext;
  std::string showntext;
  int giveover = 0;
  int cursorpos = 0, startpos = 0;  // cursorpos in bytes, always between two characters
  std::string backup;
  // A lead byte typed, waiting for its trail byte; 0 when none.
  unsigned char lead = 0;
};

// ---- State records of the effects, particles and keys ---------------------

// Screen-effect state, per effect. Alpha values are ARGB with only the top byte set.
struct Reffects {
  bool fog_on = false;
  Cardinal fog_alphasoll = 0, fog_alphaist = 0;
  bool fog_fade = false;
  bool noise_on = false;
  Cardinal noise_alphasoll = 0, noise_alphaist = 0;
  bool noise_fade = false;
  int noise_frame = 0;
  bool colornoise_on = false;
  Cardinal colornoise_alphasoll = 0, colornoise_alphaist = 0;
  bool colornoise_fade = false;
  int colornoise_frame = 0;
  bool scanlines_on = false;
  Cardinal scanlines_alpha = 0;
  bool monitor_on = false;
  Cardinal monitor_alpha = 0;
  int monitor_roll = 0;
  int monitor_value = 0;
  int monitor_frame = 1;
  bool super8_on = false;
  Arr<int, 1, 3> super8_linex;
  Arr<int, 1, 3> super8_linevalue;
  int super8_flicker = 1;
  bool super8_flickerup = true;
  int super8_blotch = 5;  // countdown; the blotches show while it is below 4
  Arr<Arr<TPoint, 1, 4>, 1, 2> super8_blotches;
  bool slowmotion_on = false;
  int slowmotion_rate = 0;       // target rate 88..254
  int slowmotion_current = 255;  // 255 = normal speed
  bool slowmotion_fade = false;
  double slowmotion_wantedrate = 50.0;  // logic ticks per second
  double slowmotion_lastspeed = 0;      // last timer speed applied
  bool flip_on = false;
  bool mirror_on = false;
  bool pixelate_on = false;  // shared by pixelate and blur
  int pixelate_level = 0;    // 1..3
  bool negative_on = false;
  bool bloom_on = false;
  Cardinal bloom_alpha = 0;
  int bloom_type = 0;  // 1 bloom, 2 emboss, 3 whoosh, 4 hell, 5 bright
  double bloom_intensity = 0;
  bool bloom_fade = false;
  bool bloom_rising = false;
  int fadecounter = 0;
  bool warpspeed_on = false;
  int warpspeed_strength = 0;
  bool heat_on = false;
  bool heat_fade = false;
  Table<Byte, 0, 1080> heat_rows;
  Byte heat_band = 0;
  int heat_fadecount = 0;
  Byte heat_countdown = 0;
  bool motionblur_on = false;
  Cardinal motionblur_alpha = 0;
  int motionblur_count1 = 0, motionblur_count2 = 0;
  bool motionblur_flag = false;
  bool drugged_on = false;
  int drugged_strength = 0;
  Arr<TPoint, 1, 4> drugged_target;
  Arr<TPoint, 1, 4> drugged_current;
  bool drugged_stopping = false;
  bool drugged_flag = true;
  bool zoom_on = false;
  int zoom_x = 0, zoom_y = 0;
  int zoom_target = 100;
  int zoom_current = 100;
  bool zoom_fade = false;
  bool zoom_fadeslow = false;
  int zoom_fadeamount = 100;
  bool underwater_on = false;
  int underwater_counter = 0;
  bool classicdark = false;
  bool whiteflash_on = false;
  int whiteflash_rise = 0, whiteflash_fall = 0;
  Byte whiteflash_alpha = 0;
  Byte whiteflash_counter = 0;
};

struct Rlightning {
  bool active = false;
  float startx = 0, starty = 0, endx = 0, endy = 0;
  TColor color = 0;
  int segments = 0;  // 1..20
  int spread = 0;
  Arr<TPoint2, 1, 20> points;
  Arr<TPoint2, 1, 20> lastpoints;
  int interval = 0;  // at most 10
  int countdown = 0;
};

struct Rparticlesetup {
  bool active = false;
  int interval = 0;
  int amount = 0;
  double targetstepx = 0, targetstepy = 0;
  double stepx = 0, stepy = 0;
  int angle = 0;
  int spread = 0;
  int objtype = 0;
  int framecount = 0;
  int rotation = 0;
  int spawncount = 0;
  int view = 0;  // 1..4
};

struct Rparticle {
  double x = 0, y = 0;
  double angle = 0;
  int objtype = 0;
  int state = 0;
  bool active = false;
  Arr<int, 1, 10> anisteps;
  Arr<int, 1, 10> anipositions;
  double speed = 0;
  int age = 0;
};

// One entry of the key-state table: pressed since last tested, held, lifetime.
struct Rkeystate {
  Byte down = 0;
  Byte held = 0;
  int lifetime = 0;
};

struct Rjump {
  int opencol = 0, closecol = 0;
};

struct Rmainjump {
  int openline = 0, opencol = 0, closeline = 0, closecol = 0;
};

// The format of a channel as the audio layer reports it.
struct Rchannelinfo {
  Cardinal freq = 0;
  Cardinal chans = 0;
  Cardinal flags = 0;
};

// The room's particle mask: one bit a pixel, black (true) or white.
struct RBitmap {
  int width = 0, height = 0;
  std::vector<bool> pixels;  // row by row
};

}  // namespace qv
