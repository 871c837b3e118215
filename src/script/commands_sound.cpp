// Sound and music commands: effects and looping sounds on their rings, music on
// two channels that the tick cross-fades, volumes, the default effect preset
// and extracting sounds ahead of use.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/archiveextract.h"
#include "gamedata/expressions.h"
#include "gamedata/folders.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "media/audiorate.h"
#include "media/dsppresets.h"
#include "media/soundrings.h"
#include "media/walksounds.h"
#include "platform/audio.h"
#include "platform/zip.h"
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

namespace {

constexpr int effectslots = 40;
constexpr int loopslots = 10;

// A volume field in percent; empty is full volume.
int volumeof(const std::string& field) { return field.empty() ? 100 : strtoint(calcexpr(field)); }

// The whole argument as a number 0..100, or -1 when it is outside.
int percentof(const Command& c) {
  const int n = strtoint(calcexpr(c.arg));
  return n >= 0 && n <= 100 ? n : -1;
}

bool plainname(const std::string& name) {
  return issafename(name) && name.find_first_of("*?") == std::string::npos;
}

// Rewinds a ring slot, gives it its padding, effect and volume and plays it.
void startslot(audio::Handle stream, audio::Handle decode, Cardinal& fx,
               const std::string& dspfield, int volume) {
  audio::channelsetposition(decode, 0, audio::posbyte);
  resetpadding(stream);
  setchanneleffect(stream, fx, presetnamed(dspfield));
  audio::channelsetattribute(stream, audio::attribvol, static_cast<float>(volume) / 100.0f);
}

void freemusicchannel(int k) {
  audio::channelfree(mv.musicmodules[k]);
  audio::channelfree(mv.musicstreams[k]);
  mv.musicmodules[k] = 0;
  mv.musicstreams[k] = 0;
}

// The extension of the first music catalogue entry named `name`, without a
// leading "."; false when there is none.
bool findmusic(const std::string& name, std::string& extension) {
  const int count = std::min(mv.musiccount, maxmediaentries);
  for (int j = 0; j < count; ++j)
    if (mv.musicpool.name[j] == name) {
      extension = mv.musicpool.endung[j];
      if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
      return true;
    }
  return false;
}

bool isstreamformat(const std::string& e) {
  return e == "wav" || e == "mp3" || e == "mp2" || e == "mp1" || e == "ogg";
}
bool ismoduleformat(const std::string& e) {
  return e == "it" || e == "xm" || e == "s3m" || e == "mo3" || e == "mod" || e == "umx";
}

// The file's own rate is kept; the channel plays at the game's speed, silent
// until the cross-fade raises it.
void scaleandmute(audio::Handle h, float& freq) {
  freq = audio::channelgetattribute(h, audio::attribfreq).value_or(0);
  audio::channelsetattribute(h, audio::attribfreq, static_cast<float>(scaledrate(freq)));
  audio::channelsetattribute(h, audio::attribvol, 0);
}

// Starts music `name` on channel k; nothing when the catalogue lacks it, its
// kind is unknown or its file cannot be opened (with a message).
void startmusic(int k, const std::string& name, const Command& c) {
  std::string extension;
  if (!findmusic(name, extension)) {
    logengine("Music not found: " + name);
    return;
  }
  const bool stream = isstreamformat(extension);
  if (!stream && !ismoduleformat(extension)) return;
  const std::string file = name + "." + extension;
  if (!plainname(file)) {
    logengine("Music name is not a plain file name: " + file);
    return;
  }
  const std::string folder = joinpath(mv.temppath, "music");
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) setcurrentfolder(folder);
  const std::string path = safepath(folder, file);

  if (stream) {
    const audio::Handle h = audio::streamcreatefile(path, audio::unicodename);
    if (h == 0) {
      logengine("Music could not be opened: " + file + " (" + audio::lasterror() + ")");
      return;
    }
    mv.musicstreams[k] = h;
    scaleandmute(h, mv.musicstreamfreqs[k]);
    audio::channelflags(h, audio::loop, audio::loop);
    audio::channelplay(h, true);
    return;
  }

  const std::string p = lowercase(c.field(2));
  std::uint32_t flags = audio::unicodename | audio::loop;
  if (p == "true" || lowercase(c.field(3)) == "true") flags |= audio::surround2;
  const audio::Handle h = audio::musicload(path, flags);
  if (h == 0) {
    logengine("Music could not be opened: " + file + " (" + audio::lasterror() + ")");
    return;
  }
  mv.musicmodules[k] = h;
  scaleandmute(h, mv.musicmodulefreqs[k]);
  audio::channelflags(h, flags, flags);
  int order = p.empty() || p == "true" ? 0 : strtoint(calcexpr(c.field(2)));
  if (order < 0 || order > 0xFFFF) order = 0;  // orders fill the low word only
  audio::channelsetposition(h, order, audio::posmusicorder);
  audio::channelplay(h, true);
}

}  // namespace

void cmd_musicvolume(const Command& c) {
  const int n = percentof(c);
  if (n >= 0) mv.musiclevel = n * 10;
}

void cmd_speechvolume(const Command& c) {
  const int n = percentof(c);
  if (n >= 0) mv.speechlevel = n;
}

void cmd_loopstop(const Command& c) {
  const std::string name = c.wholename();
  if (name.empty()) return;
  for (int i = 1; i <= loopslots; ++i)
    if (mv.loopnames[i] == name) {
      audio::channelstop(mv.loopdecodes[i]);
      mv.loopnames[i].clear();
    }
}

void cmd_loopsound(const Command& c) {
  const std::string name = c.name(1);
  if (name.empty()) return;
  for (int i = 1; i <= loopslots; ++i)
    if (mv.loopnames[i] == name) return;  // it loops already, as it is
  const int slot = loadsound(name, std::max(mv.loopsoundslot + 20, 21));
  if (slot == 0) {
    logengine("Sound not found: " + name);
    return;
  }
  if (mv.loopnames[slot] != name || mv.loopstreams[slot] == 0) return;
  const int volume = volumeof(c.field(2));
  startslot(mv.loopstreams[slot], mv.loopdecodes[slot], mv.loopfx[slot], c.field(3), volume);
  audio::channelflags(mv.loopdecodes[slot], audio::loop, audio::loop);
  audio::channelplay(mv.loopstreams[slot], true);
}

void cmd_stopsound(const Command& c) {
  const std::string name = c.name(1);
  if (name.empty()) return;
  for (int i = 1; i <= effectslots; ++i)
    if (mv.soundslotnames[i] == name) audio::channelstop(mv.sounddecodes[i]);
}

void cmd_playsound(const Command& c) {
  const std::string name = c.name(1);
  if (name.empty()) return;
  int slot = 0;
  for (int i = 1; i <= effectslots && slot == 0; ++i)
    if (mv.soundslotnames[i] == name) slot = i;
  if (slot == 0) {
    // A sound that cannot be loaded plays nothing, rather than whatever the
    // slot held before, and keeps no slot name so that it is tried again.
    if (mv.soundslot < 1 || mv.soundslot > effectslots) mv.soundslot = 1;
    slot = loadsound(name, -1);
    if (slot == 0) {
      logengine("Sound not found: " + name);
      return;
    }
    if (mv.soundstreams[slot] == 0) {
      mv.soundslotnames[slot].clear();
      return;
    }
    mv.soundslotnames[slot] = name;
  }
  if (mv.soundstreams[slot] == 0) return;
  const int volume = volumeof(c.field(2));
  startslot(mv.soundstreams[slot], mv.sounddecodes[slot], mv.soundfx[slot], c.field(3), volume);
  audio::channelplay(mv.soundstreams[slot], true);
}

void cmd_playmusic(const Command& c) {
  // A skipped cutscene keeps the statement for later (the executor does that).
  const std::string name = c.name(1);
  const std::string p = lowercase(c.field(2));
  if (name == mv.currentmusic && (p.empty() || p == "true")) return;
  const int k = mv.musicfade == -1000 ? 1 : 2;
  freemusicchannel(k);
  mv.musicfade = k == 1 ? 1000 : -1000;
  startmusic(k, name, c);
  mv.currentmusic = name;  // also when nothing started: the old music fades out
}

void cmd_stopmusic(const Command&) {
  mv.cutmode.lastmusic.clear();
  mv.currentmusic.clear();
  if (skippingcutscene()) {
    freemusicchannel(1);
    freemusicchannel(2);
    return;
  }
  if (mv.musicfade == -1000) {
    freemusicchannel(1);
    mv.musicfade = 1000;
  } else if (mv.musicfade == 1000) {
    freemusicchannel(2);
    mv.musicfade = -1000;
  }
}

void cmd_extractsound(const Command& c) {
  ZipComponent& zip = zipmaster();
  if (!zip.list(joinpath(datafolder(), "sfx.dat"))) {
    logengine(fromdisk(zip.error()));
    return;
  }
  zip.extrbasedir = mv.temppath;
  zip.fspecargs.clear();
  for (int n = 1;; ++n) {
    const std::string sound = c.name(n);
    if (sound.empty()) break;
    std::string member = sound;
    const Rmediaspeicher& pool = mv.soundpool;  // read only: no storage for empty entries
    for (int j = 0; j < maxmediaentries; ++j)
      if (pool.name[j] == sound) {
        member += "." + lowercase(pool.endung[j]);
        break;
      }
    if (!plainname(member)) {
      logengine("Sound name is not a plain file name: " + member);
      continue;
    }
    zip.fspecargs.push_back(member);
  }
  if (zip.fspecargs.empty()) return;
  logextraction("sfx.dat", zip.extract());
}

void cmd_setdsp(const Command& c) {
  const std::string name = c.wholename();
  if (name == "off") {
    mv.defaultdsp = 0;  // walk sounds keep the effect they have
    return;
  }
  if (const int preset = dsppreset(name); preset != -1) mv.defaultdsp = preset;
  for (int i = 1; i <= static_cast<int>(decltype(mv.roomchars)::hi); ++i) {
    Rroomchar& rc = mv.roomchars[i];
    if (rc.walksound_on) setwalksoundeffect(rc, mv.defaultdsp);
  }
}

}  // namespace qv
