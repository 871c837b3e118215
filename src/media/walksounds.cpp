// Walk-sound streams. Their procedure reads only what the engine keeps with
// the stream, never the room character, so the game may change the
// character's fields at any time.
#include "media/walksounds.h"

#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "media/soundrings.h"

namespace qv {

// The old channels are freed before new ones are made, so the character never holds handles to
// freed channels. The stream drops decodeonly so it can play. It gets no user data, because
// walksoundproc ignores it.
bool openwalksound(Rroomchar& rc, const std::string& path) {
  audio::channelfree(rc.walksound);
  audio::channelfree(rc.walksound_decode);
  // walksound_dsp is only zeroed here: freeing the stream already freed its effects.
  rc.walksound = rc.walksound_decode = rc.walksound_dsp = 0;
  audio::Handle decode = audio::streamcreatefile(path, audio::unicodename | audio::decodeonly);
  audio::Handle stream = 0;
  if (decode != 0) {
    auto info = audio::channelgetinfo(decode);
    mv.channelinfo = {info->freq, info->chans, info->flags};
    stream = audio::streamcreate(info->freq, info->chans, info->flags & ~audio::decodeonly,
                                 &walksoundproc, nullptr);
  }
  if (stream == 0) {
    logengine("Walk sound could not be opened: " + fromdisk(path) + " (" + audio::lasterror() + ")");
    // When decoding failed, decode is 0 and this free does nothing.
    audio::channelfree(decode);
    return false;
  }
  // The stream is left stopped; startwalksound plays it.
  audio::setstreamfeed(stream, decode);
  resetpadding(stream);
  rc.walksound = stream;
  rc.walksound_decode = decode;
  rc.walksound_freq = audio::channelgetattribute(stream, audio::attribfreq).value_or(0);
  return true;
}

// After stopwalksound the decode channel reads nothing until its position is set, so the seek to 0
// is what makes it readable again. The loop flag keeps it from ending while the character walks.
// The reset padding gives the next stop a full 8.0 seconds of silence.
void startwalksound(Rroomchar& rc) {
  audio::channelsetposition(rc.walksound_decode, 0, audio::posbyte);
  resetpadding(rc.walksound);
  audio::channelflags(rc.walksound_decode, audio::loop, audio::loop);
  audio::channelplay(rc.walksound, true);
}

// Only the file stops, not the stream. padfromfeed then sees the decode channel not playing, pads
// with silence and ends the stream.
void stopwalksound(Rroomchar& rc) { audio::channelstop(rc.walksound_decode); }

// The final read is dropped, so a stop mid-file cuts straight to silence.
std::uint32_t walksoundproc(audio::Handle stream, void* buffer, std::uint32_t length, void*) {
  return padfromfeed(stream, buffer, length, true);
}

}  // namespace qv
