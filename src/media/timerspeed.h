// The logic timer's speed as the game sees it, and the rule that sets it back
// after slow motion or a skipped cutscene.
#pragma once

#include "media/audiorate.h"

namespace qv {

// The speed is read with timerspeed() (media/audiorate.h); this sets it through
// the host's frame timer.
void settimerspeed(double ticks);

// The speed rule: with slow motion on, or when Round(50 x gamespeed) is not the
// timer speed, the speed becomes the current slow-motion rate x 50/255 x
// gamespeed.
void applyspeedrule();
// The speed a skipped mini-cutscene returns to, unconditionally.
void setslowmotionspeed();

}  // namespace qv
