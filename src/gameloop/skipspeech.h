// Cutting speech short: the clicks and the Esc that skip a cutscene or a
// chosen text-scene row.
#pragma once

namespace qv {

// Ends every room character's speech (slots 1..127) and the off-screen speech
// and stops the speech and sound channels.
void skipspeech();

}  // namespace qv
