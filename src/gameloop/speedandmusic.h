// Per-tick game speed, audio rate, music ducking and the music cross-fade.
#pragma once

namespace qv {

// Slow motion moves the timer speed; a skipped cutscene runs at 10000 ticks a second.
void timerspeedstep();
// Every sound channel's rate follows the timer speed.
void audioratestep();
// The music ducks while a voice plays.
void musicducking();
// The music level and the cross-fade between the two music channels.
void musiclevelandcrossfade();

}  // namespace qv
