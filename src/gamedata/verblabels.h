// The verb labels and connecting words in the language the game shows.
#pragma once

namespace qv {

// Brings the walk, link and give words and the command labels into the
// language langnum selects: each own-language word is found among the game's
// own command texts, ASCII case ignored, and replaced by the entry at the same
// place in that language. The language command and the loading of a save both
// call it, so one language state gives the same words either way.
void relabelverbs();

}  // namespace qv
