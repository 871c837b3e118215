// Per-tick fades of the panels, the image sequence, text lines, speech and the small countdowns.
#pragma once

namespace qv {

// Sub room, coin room, built-in menu and text-scene choices fade in and out (also in the built-in
// menu).
void panelfades();
// The image sequence advances its frame and ends after its last one.
void imagesequencestep();
// Text lines: shown-text refresh, text-entry refresh, fades in and out.
void textlinesstep();
// The jiggle and item re-insert countdowns.
void jiggleanditemcountdowns();
// Clears voiceplaying when nobody speaks any more.
void voicecheck();
// Key-repeat lifetimes, wheel flags and the text-scene click delay count down.
void keyandclickcountdowns();
// Text lines move toward their targets.
void textlinemovement();
// The task bar slides in and out.
void taskbarslide();
// Speech and off-speech times count down and their texts fade.
void speechtiming();

}  // namespace qv
