// Cutting speech short.
#include "gameloop/skipspeech.h"

#include "gamedata/mainvars.h"
#include "platform/audio.h"

namespace qv {

void skipspeech() {
  // Only slots holding an instance have their speech time cleared; empty slots keep whatever value
  // they had.
  for (int i = 1; i <= 127; ++i)
    if (!mv.roomchars[i].instance.empty()) mv.roomchars[i].speaktime = 0;
  mv.offspeechtime = 0;
  // A handle of 0 marks an unused channel and is skipped, here and in the 40 sound slots below.
  for (int k = 1; k <= 20; ++k)
    if (mv.speechstreams[k] != 0) audio::channelstop(mv.speechstreams[k]);
  for (int k = 1; k <= 40; ++k)
    if (mv.soundstreams[k] != 0) audio::channelstop(mv.soundstreams[k]);
}

}  // namespace qv
