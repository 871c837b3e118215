// The choices of a running text scene: rows of text above a bottom line, or
// item pictures in a bar.
#pragma once

namespace qv {

// The choices as the text-scene state and appearance settings ask; the caller
// decides whether a scene shows its choices now.
void drawchoices();

}  // namespace qv
