// The whole state of the running game: every table and global of the game, as
// one record `mv`. resetmainvars() restores every initial value (start-up,
// restart and tests). Platform objects (window, canvas, image list, audio and
// video engines) are owned by their layers, not kept here.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "gamedata/gamestate.h"
#include "gamedata/records.h"
#include "gamedata/scriptsourceslots.h"

namespace qv {

// Capacities of the tables; slot numbers are identities.
constexpr int maxrooms = 1000;
constexpr int maxroomobjs = 200;
constexpr int maxgameobjs = 2000;
constexpr int maxcharacters = 300;
constexpr int maxroomchars = 300;
constexpr int maxitems = 1000;
constexpr int maxcutscenes = 5000;
constexpr int maxfunctions = 100;
constexpr int maxgamebools = 1000;
constexpr int maxgameints = 3000;
constexpr int maxtextlines = 1000;
constexpr int maxfonts = 100;
constexpr int maxlangs = 10;
constexpr int maxmediaentries = 15000;
constexpr int maxtimers = 100;
constexpr int maxbraces = 100;
constexpr int maxmessages = 100;

// The room transition: screen empty, fading in, room fully shown, fading out.
enum class FadeState { leer, fadein, voll, fadeout };

struct MainVars {
  // ---- Game world tables ----
  Table<Rroom, 1, maxrooms, &Rroom::name> rooms;
  Table<Robj, 1, maxgameobjs, &Robj::name> gameobjs;
  Table<Rcharacter, 1, maxcharacters, &Rcharacter::name> characters;
  Table<Rroomchar, 1, maxroomchars, &Rroomchar::instance> roomchars;
  Table<RItem, 1, maxitems, &RItem::name> gameitems;
  Arr<RGroup, 1, 25> objgroups;
  Arr<StringList, 1, 5> inventories;
  Arr<TIntegerList, 1, 5> inventorycounts;
  Arr<Word, 1, 5> inventoryscroll;
  StringList loadedchars, loadedcharsources, loadedcharstates;
  Table<Arr<bool, -2, 99>, -2, 197> pathgrid;  // [x][y]

  // ---- Scripts, variables, texts, fonts, images, media ----
  Table<Rcutscene, 1, maxcutscenes, &Rcutscene::name> cutscenes;
  Arr<Rfunction, 1, maxfunctions> functionslots;
  StringList missingfunctions;  // names "function" has reported as having no script
  Table<RGamebool, 1, maxgamebools, &RGamebool::name> gamebools;
  Table<Rgameint, 1, maxgameints, &Rgameint::name> gameints;
  Arr<Rrecentnum, 1, 20> recentnums;
  Table<RTextline, 1, maxtextlines, &RTextline::name> textlines;
  Table<Rfont, 1, maxfonts> gamefonts;
  RLang originlang;
  Arr<RLang, 1, maxlangs> langs;
  Table<Rimg, -1, 15100> imagetable;
  Rimg loadingimage;
  Rimg holeimage;
  Rmediaspeicher imagepool, soundpool, musicpool, moviepool;
  Arr<Rdsp, 1, 25> dsps;
  Rmovie movie;
  Rmouse mousestate;
  Rkonsole konsole;
  Rtextmode textmode;
  Rcutmode cutmode;
  Entertextstuff textentry;

  // ---- Start-up, folders, screen and developer aids ----
  bool gamerefused = false;
  GameState gamestate = GameState::prepreloading;
  std::string loadingtext;
  bool loadingimagedrawn = false;
  int loadingalpha = 0;  // alpha of the loading screen, moved once per drawn frame
  std::string exepath;
  std::string userpath;
  std::string temppath;
  std::string gametitle;
  int windowmode = 0;
  int screenwidth = 0;
  int screenheight = 0;
  bool widescreen = false;
  TRect viewport;
  // The game's data folder: exepath + "/data" unless the command line names another.
  std::string datapath;
  int noisetarget = -1;
  int colornoisetarget = -1;
  int scanlinetarget = -1;
  int fadetarget = -1;
  // The other render targets (indexes of the canvas's targets, -1 until made);
  // pairs are member + frameparity and member + (frameparity xor 1).
  int targetsize = 0;  // side of the scene-sized targets
  int scenetarget = -1;
  int overlaytarget = -1;
  int halftarget = -1;
  int quartertarget = -1;
  int eighthtarget = -1;
  int ghosttarget = -1;  // 5, not paired
  int worktarget = -1;   // 8: four pairs
  int masktarget = -1;
  int fxshapeslot = 1;
  int fxshapestyle = 0;
  int systemfontindex = -1;
  // The "drugged" corners saved with each motion-blur ghost, [slot][corner].
  Arr<Arr<TPoint, 1, 4>, 1, 5> ghostcorners;
  bool linearfilter = true;
  bool smoothscaling = true;
  int tickcount = 0;
  double lasttime = 0;
  int sameclockticks = 0;  // ticks in a row without the wall clock advancing, 0..3
  double gamespeed = 1.0;
  double degtorad = 0;
  bool developermode = false;
  bool gameinfo = false;
  bool devpause = false;
  int gameinfokind = 1;
  int gameinfopage = 1;
  bool gameinfomore = false;
  Arr<Rkeystate, 0, 255> keystate;
  TPoint savedcursorpos;
  Arr<std::string, 1, 10> saveslotnames;

  // ---- Rooms, view, transitions and effects ----
  int currentroom = -1;
  // The first room the run showed and the one it showed last, kept while the
  // screen is empty: a save names a room, and a save that names none loads
  // into the first.
  int firstroomshown = -1;
  int lastroomshown = -1;
  int roomcount = 0;
  int roomcharcount = 0;
  int itemcount = 0;
  FadeState fadestate = FadeState::leer;
  int fadevalue = 0;
  int fadestep = 40;
  int transitionstyle = 0;
  int oldtransitionstyle = -1;
  int transitioncount = 0;
  int pendingloadslot = 0;
  std::string pendingaction;
  TPoint slide;
  TPoint slideoffset;
  int scrollstep = 4;
  bool scrollfollow = true;
  int shakex = 0;
  int shakey = 0;
  int jiggletime = 0;
  int jigglestrength = 10;
  int cellsize = 0;
  double halfcellsize = 0;
  double curcellsize = 0;
  bool fxshapesenabled = true;
  bool roomfxbitmap = false;
  RBitmap fxbitmap;
  Reffects effects;
  Arr<Rlightning, 1, 10> lightnings;
  Rparticlesetup particlesetup;
  Arr<Rparticle, 1, 500> particles;
  int particleprerun = 0;
  int particleslot = 1;  // the ring slot the next particle takes
  struct {
    int x = 0, y = 0, z = 0;
  } pendingwalkto;

  // ---- Panel rooms ----
  std::string anyroomname;
  int anyroom = -1;
  Byte panelalpha = 0;
  Cardinal taskbaralpha = 0xFF000000u;
  bool taskbartop = false;
  int taskbarheight = 0;
  int taskbarsize = 0;
  int taskbaroffset = 0;
  int taskbarslide = 0;
  int taskbarmode = 0;
  bool taskbarout = false;
  std::string taskbarroomname;
  int taskbarroom = 0;
  int taskbarrest = 0;
  int taskbarstep = 10;
  bool taskbarshown = false;
  bool taskbarauto = false;
  bool subroomopen = false;
  int subroomindex = -1;
  int subroomcolor = 0x00FFFFFF;
  Byte subroomalpha = 0;
  bool subroomfadein = false;
  int subroomfadetime = 0;
  int subroomfade = 0;
  bool coininterface = false;
  bool coinpopup = false;
  int coinroom = -1;
  int coinroomcolor = 0x00FFFFFF;
  Byte coinroomalpha = 0;
  bool coinroomopen = false;
  bool coinrightclick = false;
  int coinmenuroom = 0;
  std::string coinroomname;
  int coinanchorx = 0;
  int coinanchory = 0;
  int coinpopupfade = 0;
  TRect coinrect;
  TPoint coinpos;
  std::string cointarget;
  bool coinfadein = false;
  int coinroomfadetime = 0;
  int coinroomfade = 0;
  bool ownmenu = false;
  bool menuenabled = true;
  bool menuroomopen = false;
  std::string menuroomname;
  int menufadetime = 0;
  bool menufadein = false;

  // ---- Built-in menu ----
  bool builtinmenu = false;
  int menuslot = 1;
  bool menuconfirm = false;
  std::string menuchoice;
  std::string menuanswer;  // "yes"/"no" half of the "Really?" box under the pointer
  bool menutextonoff = false;
  int menucol1 = 0;
  int menucol2 = 0;
  int menuleft = 0;
  int menutop = 0;
  int menuright = 0;
  int menubottom = 0;
  int menumargin = 0;
  int menuboxcolor = 0;
  int menutextcolor = 0;
  int menuframecolor = 0;
  int menuframealpha = 0;
  int menuboxalpha = 0;
  Byte menutextalpha = 0;

  // ---- Player, verbs, pointer, inventory and action line ----
  std::string focuschar = "\"none\"";
  std::string lastfocuschar = "\"none\"";
  std::string currentcommand;
  std::string lastcommand;
  Arr<Arr<std::string, 1, 3>, 1, 20> commandlist;
  std::string linkitem;
  int linkitemindex = 0;
  bool linkitemcursor = false;
  std::string linkactiontext;
  std::string linkword;
  std::string giveword;
  std::string linkwordorigin;
  std::string givewordorigin;
  std::string walkword;
  std::string walkwordorigin;
  int clickeditem = 0;
  std::string lastclicktarget;
  std::string lasthovertext;
  bool resetverb = false;
  std::string hovertarget;
  TPoint mousexy;
  std::string lastmousetarget;
  std::string mouseouttarget;
  int mouseoutroom = -1;
  std::string releasetarget;
  int releaseroom = -1, releasesubroom = -1, releasecoinroom = -1;
  bool mouseshown = true;
  bool mousedisabled = false;
  std::string infotext;
  int infocolor = 0;
  std::string actiontext;
  std::string pendingactionline;
  int actionlinemargin = 0;
  bool actionlineenabled = false;
  bool actionlineshown = false;
  int inventorynum = 1;
  int delitempos = -1;
  int delitemtimer = 0;
  bool itemcountshown = false;
  double runfactor = 0;

  // ---- Script execution ----
  int langnum = 0;
  int mainscript = -1;
  std::string mainscriptname;
  std::string firstcutscene;
  std::string pendinghandler;
  int currentfunction = 1;
  bool inloop1 = false;
  bool inloop2 = false;
  bool inmainscript = false;
  bool infunction = false;
  bool inenterexit = false;
  bool incutscenescript = false;
  bool statementfetched = false;
  std::string currentstatement;
  int waitcount = 0;
  int waitmainscript = 0;
  int waitloop1 = 0;
  int waitloop2 = 0;
  Arr<Rmainjump, 1, maxbraces> mainjumps;
  Arr<Rjump, 1, maxbraces> loop1jumps;
  Arr<Rjump, 1, maxbraces> loop2jumps;
  Arr<int, 1, cursorslots(maxfunctions)> cursorcols;  // by the slots of scriptsourceslots.h
  Arr<int, 1, cursorslots(maxfunctions)> cursorlines;
  struct {
    int line = 0, col = 0;
  } maincursor;
  StringList eventqueue;
  StringList loop1list;
  StringList loop2list;
  StringList enterexitqueue;
  Arr<std::string, 1, maxtimers> timerslots;
  Arr<int, 1, maxtimers> timercounts;
  double exprresult = 0;
  double exprrounded = 0;
  std::string textsceneblock;
  std::string rowheader;
  // The variables if_num has warned of, lower-cased: each is warned of once.
  std::unordered_set<std::string> warnedvars;
  bool cuthideui = false;
  bool loop2started = false;
  bool timewait = false;
  double timewaitend = 0;

  // ---- Texts and text scenes ----
  bool textshown = true;
  int textspeedlevel = 3;
  int textfont = 1;
  int fontcount = 0;
  int offspeechtime = 0;
  std::string offspeechtext;
  int offspeechfont = 0;
  int offspeechx = 0;
  int offspeechy = 0;
  bool offspeechvoice = false;
  int offspeechfade = 0;
  int offspeechcolor = 0;
  int choiceboxstyle = 2;
  int choiceframestyle = 1;
  int choiceframecolor = 0;
  int choiceboxcolor = 0x888888;
  int choicehicolor = 0xC0C0C0;
  int choicetextcolor = 0xF0FBFF;
  bool textsceneitems = false;
  int textscenefadetime = 0;
  int textscenefade = 0;
  bool textsceneending = false;
  bool textscenefadein = false;
  int textscenealpha = 0;
  Byte textscenetextalpha = 0;
  Arr<std::string, 1, 9> rowtexts;

  // ---- Sound, music and video ----
  int musiclevel = 1000;
  int musicfade = -100;
  bool musicducking = false;
  bool voiceplaying = false;
  // The music as the tick last set it: the ducking factor (0.28..1.0), the
  // level in use (0..1000), the cross-fade position (-1000..1000), each
  // channel's share 0..100 and the volume 0..100 last given to each channel.
  double musicduckfactor = 1.0;
  int musiclevelnow = 0;
  int musicfadepos = 0;
  int musicshare1 = 0;
  int musicshare2 = 0;
  int musicchannelvol1 = 0;
  int musicchannelvol2 = 0;
  int soundslot = 1;
  int loopsoundslot = 1;
  int soundcount = 0;
  int musiccount = 0;
  Arr<std::string, 0, 41> soundslotnames;
  Arr<Cardinal, 1, 2> musicstreams;
  Arr<float, 1, 2> musicstreamfreqs;
  Arr<Cardinal, 1, 2> musicmodules;
  Arr<float, 1, 2> musicmodulefreqs;
  int speechslot = 0;
  Rchannelinfo channelinfo;
  // The rings' handles are the game's; the silence each stream still has to
  // append is kept by the audio engine with the stream (audio::streampadding).
  Arr<Cardinal, 0, 41> soundstreams;
  Arr<Cardinal, 0, 41> sounddecodes;
  Arr<float, 0, 41> soundfreqs;
  Arr<Cardinal, 0, 41> soundfx;
  Arr<Cardinal, 1, 20> speechstreams;
  Arr<Cardinal, 1, 20> speechdecodes;
  Arr<Cardinal, 0, 41> speechfx;
  Arr<float, 1, 20> speechfreqs;
  StringList extractedsounds;
  Arr<Cardinal, 1, 10> loopstreams;
  Arr<float, 1, 10> loopfreqs;
  Arr<Cardinal, 1, 10> loopdecodes;
  Arr<Cardinal, 1, 10> loopfx;
  Arr<std::string, 1, 10> loopnames;
  int videoticks = 0;
  TRect videorect;

  // ---- Further shared state ----
  int contextchar = -1;
  std::string givelinkitem;
  int speechlevel = 100;
  int defaultdsp = 0;
  std::string currentmusic;
  int offspeechslot = 0;
  int doubleclicktime = 0;
  int rowclickdelay = 0;
  bool rightclicked = false;
  bool pendingforchar = false;
  int menufade = 0;
  bool consolekeyheld = false;
  int consolekeytime = 0;
  int frameparity = 0;
  std::string devicename;
  Rroomchar* drawnchar = nullptr;

  MainVars();
};

// The one game state. All game code runs on the main thread; the mixing thread
// reaches only the audio layer's own guarded state.
extern MainVars& mv;

// Restores every table and global to its initial value and frees what the
// tables allocated on first write; then runs what forgetonreset() was given.
void resetmainvars();

// Has every later resetmainvars() call `forget` (once, however often it is
// given): for what a module keeps outside the record that belongs to the game
// all the same (a load held for the fade-out, the members found unreadable).
// Such a module registers when it first keeps something, so that the record
// knows nothing of the modules above it.
void forgetonreset(void (*forget)());

}  // namespace qv
