// Speech commands: a room character's line above its head and the narrator's
// off-speech, each with an optional voice on the speech channels.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "gamedata/codepage.h"
#include "gamedata/expressions.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "media/dsppresets.h"
#include "media/soundrings.h"
#include "platform/audio.h"
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

namespace {

int fontfading(int font) {
  return decltype(mv.gamefonts)::valid(font) ? mv.gamefonts[font].fading : 0;
}

// The character's own font, else its type's default font, else font 1.
int speechfontof(const Rroomchar& rc) {
  if (decltype(mv.gamefonts)::valid(rc.usefont)) return rc.usefont;
  if (mv.characters.valid(rc.sourcenum)) {
    const int font = mv.characters[rc.sourcenum].defaultfont;
    if (decltype(mv.gamefonts)::valid(font)) return font;
  }
  return 1;
}

// Ticks a text without a voice stays: its fades and a reading time per
// character (one for a character of two bytes).
int readingticks(const std::string& text, int font) {
  const long long ticks = 2LL * fontfading(font) +
                          static_cast<long long>(mv.textspeedlevel) * static_cast<long long>(charcount(text)) + 50;
  return static_cast<int>(std::clamp<long long>(ticks, 0, INT_MAX));
}

bool incatalogue(const std::string& voice) {
  if (voice.empty() || voice == "dontwait") return false;
  const int count = std::min(mv.soundcount, static_cast<int>(decltype(mv.soundpool.name)::count));
  for (int i = 0; i < count; ++i)
    if (mv.soundpool.name[i] == voice) return true;
  return false;
}

double voiceseconds(audio::Handle decode) {
  const std::int64_t bytes = audio::channelgetlength(decode, audio::posbyte);
  if (bytes <= 0) return 0;
  return std::max(audio::channelbytes2seconds(decode, bytes), 0.0);
}

struct Voice {
  int slot = 0;   // speech channel 1..20
  int ticks = 0;  // how long its text stays
};

// Loads the voice into the next speech channel and starts it there, ending the
// speaker's previous voice. A voice that cannot be loaded counts as none (slot
// 0), so no earlier voice left in a channel is played in its place.
Voice startvoice(const std::string& voice, const std::string& dspfield, int font, int previous) {
  if (!incatalogue(voice)) return {};
  const int slot = loadsound(voice, mv.speechslot);
  if (!decltype(mv.speechdecodes)::valid(slot) || mv.speechdecodes[slot] == 0) return {};
  const audio::Handle decode = mv.speechdecodes[slot];
  const audio::Handle stream = mv.speechstreams[slot];

  const double ticks = roundhalfeven(voiceseconds(decode) * 50) + 2.0 * fontfading(font) + 15;
  const Voice started{slot, static_cast<int>(std::clamp<double>(ticks, 0, INT_MAX))};
  if (started.ticks > 0 && decltype(mv.speechdecodes)::valid(previous) && previous != slot)
    audio::channelstop(mv.speechdecodes[previous]);
  audio::channelsetposition(decode, 0, audio::posbyte);
  resetpadding(stream);
  setchanneleffect(stream, mv.speechfx[slot], presetnamed(dspfield));
  audio::channelsetattribute(stream, audio::attribvol, static_cast<float>(mv.speechlevel) / 100.0f);
  audio::channelplay(stream, true);
  mv.voiceplaying = true;
  return started;
}

// Sources that wait for a speech: scripts that run in order, cutscenes and text
// scenes. The event queue outside those goes on at once.
bool sourcewaitsforspeech() {
  return mv.inmainscript || mv.inloop1 || mv.inloop2 || mv.infunction || mv.cutmode.incutscene ||
         mv.textmode.intextscene;
}

bool dontwait(const Command& c, int first) {
  for (int n = first; n < first + 3; ++n)
    if (c.field(n) == "dontwait") return true;
  return false;
}

}  // namespace

void cmd_offspeech(const Command& c) {
  const bool doubled = mv.rooms.valid(mv.currentroom) && mv.rooms[mv.currentroom].doppelwalkmap;
  mv.curcellsize = doubled ? mv.halfcellsize : mv.cellsize;
  if (skippingcutscene()) return;

  // Positions are walk-map cells; a leading operator moves from the last cell.
  // Everything that can fail is read before the line changes.
  const double cell = mv.curcellsize;
  const auto cellof = [cell](int pixels) { return cell > 0 ? std::trunc(pixels / cell) : 0.0; };
  const int x = roundtoint(strtoint(evaluatefrom(cellof(mv.offspeechx), c.field(1))) * cell);
  const int y = roundtoint(strtoint(evaluatefrom(cellof(mv.offspeechy), c.field(2))) * cell);
  std::string text = expandvars(langtext(c.field(3), "offspeech"), false);
  const std::string voice = lowercase(langvoice(c.field(4), "voiceoffspeech"));

  mv.offspeechx = x;
  mv.offspeechy = y;
  mv.offspeechtext = std::move(text);
  mv.offspeechfont = mv.textfont;
  const Voice v = startvoice(voice, c.field(5), mv.textfont, mv.offspeechslot);
  if (v.slot != 0) {
    mv.offspeechtime = v.ticks;
    mv.offspeechvoice = true;
    mv.offspeechslot = v.slot;
  } else {
    mv.offspeechtime = readingticks(mv.offspeechtext, mv.textfont);
    mv.offspeechvoice = false;
  }
  mv.offspeechfade = 0;
  if (sourcewaitsforspeech() && !dontwait(c, 4)) waitticks(mv.offspeechtime);
}

void cmd_speech(const Command& c) {
  if (skippingcutscene()) return;
  const std::string name = selfname(c.name(1));
  if (name == "\"none\"") return;
  const int who = roomcharslot(name);
  if (who == -1) return;
  Rroomchar& rc = mv.roomchars[who];

  // Everything that can fail is read before the line changes.
  std::string text = expandvars(langtext(c.field(2), "speech"), false);
  const std::string voice = lowercase(langvoice(c.field(3), "voicespeech"));
  rc.speaktext = std::move(text);
  rc.speakfont = speechfontof(rc);
  const Voice v = startvoice(voice, c.field(4), rc.speakfont, rc.lastspeech);
  if (v.slot != 0) {
    rc.speaktime = v.ticks;
    rc.lastspeech = v.slot;
  } else {
    rc.speaktime = readingticks(rc.speaktext, rc.speakfont);
  }
  rc.fadetime = 0;
  if (sourcewaitsforspeech() && !dontwait(c, 3)) waitticks(rc.speaktime);
}

}  // namespace qv
