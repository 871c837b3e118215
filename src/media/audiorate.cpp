// The timer speed and the rate rule.
#include "media/audiorate.h"

#include <algorithm>
#include <utility>

#include "gamedata/hostservices.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "platform/audio.h"

namespace qv {

double timerspeed() { return host().timerspeed(); }

int scaledrate(float freq, double speed) {
  return roundtoint(static_cast<double>(freq) / 50.0 * std::min(speed, 125.0));
}

namespace {

// Slots from 1 on: a ring's slot 0 is no channel.
template <class Handles, class Rates>
void scaleall(const Handles& handles, const Rates& rates, double speed) {
  for (long i = 1; i <= Handles::hi; ++i)
    if (handles[i] != 0)
      audio::channelsetattribute(handles[i], audio::attribfreq,
                                 static_cast<float>(scaledrate(rates[i], speed)));
}

}  // namespace

void applyaudiorate(double speed) {
  scaleall(mv.soundstreams, mv.soundfreqs, speed);
  scaleall(mv.speechstreams, mv.speechfreqs, speed);
  scaleall(mv.loopstreams, mv.loopfreqs, speed);
  // Read through const: a non-const walk over the table stores every element.
  for (const Rroomchar& rc : std::as_const(mv.roomchars))
    if (!rc.instance.empty() && rc.walksound != 0)
      audio::channelsetattribute(rc.walksound, audio::attribfreq,
                                 static_cast<float>(scaledrate(rc.walksound_freq, speed)));
  scaleall(mv.musicstreams, mv.musicstreamfreqs, speed);
  scaleall(mv.musicmodules, mv.musicmodulefreqs, speed);
}

}  // namespace qv
