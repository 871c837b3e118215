// The audio output of the main window.
#include "host/audiohost.h"

#include <algorithm>

namespace qv {

// The audio engine is not part of the program yet: the output is silent.

void openaudio(AudioOutput) {}

void closeaudio() {}

void renderaudio(float* out, std::size_t frames) { std::fill(out, out + 2 * frames, 0.0f); }

}  // namespace qv
