// loadsound and the ring streams' procedure. The rings' handles live in the
// game state and are used by the game's thread only; what the procedure needs
// (its decode channel and padding) the engine keeps with each stream, under
// its lock.
#include "media/soundrings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "gamedata/archiveextract.h"
#include "gamedata/folders.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/textfields.h"
#include "media/audiorate.h"
#include "platform/zip.h"

namespace qv {

namespace {

// The extension (".wav") of the first catalogue entry named `name`.
bool findsound(const std::string& name, std::string& extension) {
  int count = std::min(mv.soundcount, maxmediaentries);
  for (int j = 0; j < count; ++j)
    if (mv.soundpool.name[j] == name) {
      extension = "." + lowercase(mv.soundpool.endung[j]);
      return true;
    }
  return false;
}

bool isfile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

struct Slot {
  Cardinal* stream;
  Cardinal* decode;
  Cardinal* fx;
  float* freq;
};

// One member of the sound archive into the work folder; the archive's password
// was set once by the loader.
void extractsound(const std::string& sound, const std::string& member) {
  mv.extractedsounds.push_back(sound);
  ZipComponent& zip = zipmaster();
  zip.extrbasedir = mv.temppath;
  if (!zip.list(joinpath(datafolder(), "sfx.dat"))) {
    logengine(fromdisk(zip.error()));
    return;
  }
  zip.fspecargs = {member};
  logextraction("sfx.dat", zip.extract());
}

}  // namespace

int loadsound(const std::string& sound, int speaknum) {
  std::string extension;
  if (!findsound(lowercase(sound), extension)) return 0;
  std::string filename = sound + extension;
  // A name from game data or a script is one plain file name (no pattern
  // either, which the archive would take for many members).
  if (!issafename(filename) || filename.find_first_of("*?") != std::string::npos) {
    logengine("Sound name is not a plain file name: " + filename);
    return 0;
  }
  std::string path = safepath(mv.temppath, filename);
  if (!isfile(path)) {
    extractsound(sound, filename);
    path = safepath(mv.temppath, filename);  // the member may differ in case
    if (!isfile(path)) return 0;
  }
  setcurrentfolder(mv.temppath);

  SoundRing ring;
  int slot;
  Slot s{};
  if (speaknum == -1) {
    ring = SoundRing::effects;
    slot = mv.soundslot;
    s = {&mv.soundstreams[slot], &mv.sounddecodes[slot], &mv.soundfx[slot], &mv.soundfreqs[slot]};
  } else if (speaknum >= 0 && speaknum <= 20) {
    ring = SoundRing::speech;
    slot = mv.speechslot = mv.speechslot >= 20 ? 1 : mv.speechslot + 1;
    s = {&mv.speechstreams[slot], &mv.speechdecodes[slot], &mv.speechfx[slot],
         &mv.speechfreqs[slot]};
  } else if (speaknum > 20) {
    ring = SoundRing::looping;
    slot = mv.loopsoundslot = mv.loopsoundslot >= 10 ? 1 : mv.loopsoundslot + 1;
    s = {&mv.loopstreams[slot], &mv.loopdecodes[slot], &mv.loopfx[slot], &mv.loopfreqs[slot]};
    mv.loopnames[slot] = sound;
  } else {
    return 0;
  }

  // Freeing waits while the mixer is inside the old stream's procedure.
  audio::channelfree(*s.stream);
  audio::channelfree(*s.decode);
  *s.stream = *s.decode = *s.fx = 0;

  audio::Handle decode = audio::streamcreatefile(path, audio::unicodename | audio::decodeonly);
  if (decode != 0) {
    auto info = audio::channelgetinfo(decode);
    mv.channelinfo = {info->freq, info->chans, info->flags};
    audio::Handle stream =
        audio::streamcreate(info->freq, info->chans, info->flags & ~audio::decodeonly,
                            &soundstreamproc, reinterpret_cast<void*>(static_cast<std::intptr_t>(ring)));
    if (stream != 0) {
      audio::setstreamfeed(stream, decode);
      resetpadding(stream);
      *s.freq = audio::channelgetattribute(stream, audio::attribfreq).value_or(0);
      audio::channelsetattribute(stream, audio::attribfreq, static_cast<float>(scaledrate(*s.freq)));
      *s.stream = stream;
      *s.decode = decode;
    } else {
      audio::channelfree(decode);
    }
  }
  if (*s.stream == 0) {
    // No stream in some earlier sound's format: the slot stays empty.
    logengine("Sound could not be opened: " + filename + " (" + audio::lasterror() + ")");
    if (ring == SoundRing::looping) mv.loopnames[slot] = "";
  }

  if (ring == SoundRing::effects) mv.soundslot = mv.soundslot >= 40 ? 1 : mv.soundslot + 1;
  return slot;
}

std::uint32_t padfromfeed(audio::Handle stream, void* buffer, std::uint32_t length,
                          bool dropfinalread) {
  audio::Handle decode = audio::streamfeed(stream);
  if (decode == 0) return audio::streamend;
  std::int64_t n = audio::channelgetdata(decode, buffer, length);
  if (audio::channelisactive(decode) == audio::playing) return static_cast<std::uint32_t>(std::max<std::int64_t>(n, 0));
  // The file has ended (or its channel was stopped): silence, then the end.
  if (dropfinalread || n < 0) n = 0;
  std::int64_t k = audio::takestreampadding(stream, length - n);
  std::memset(static_cast<char*>(buffer) + n, 0, static_cast<std::size_t>(k));
  n += k;
  auto result = static_cast<std::uint32_t>(n);
  return audio::streampadding(stream) <= 0 ? result | audio::streamend : result;
}

std::uint32_t soundstreamproc(audio::Handle stream, void* buffer, std::uint32_t length,
                              void* user) {
  auto ring = static_cast<SoundRing>(reinterpret_cast<std::intptr_t>(user));
  return padfromfeed(stream, buffer, length, ring == SoundRing::looping);
}

std::int64_t silencebytes(audio::Handle stream) {
  return std::max<std::int64_t>(audio::channelseconds2bytes(stream, 8.0), 0);
}

void resetpadding(audio::Handle stream) { audio::setstreampadding(stream, silencebytes(stream)); }

}  // namespace qv
