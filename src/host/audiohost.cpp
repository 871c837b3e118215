// The audio output of the main window.
#include "host/audiohost.h"

#include <algorithm>

#include "gamedata/messagelist.h"
#include "platform/audio.h"

namespace qv {

void openaudio(AudioOutput output) {
  closeaudio();
  if (output == AudioOutput::buffer) {
    audio::init(audio::Output::buffer);
  } else if (!audio::init(audio::Output::device)) {
    // Without a sound device the game still runs, its channels playing into nothing.
    logengine(audio::lasterror());
    logwarning("no sound device; playing without sound");
    audio::init(audio::Output::none);
  }
  audio::start();
}

void closeaudio() {
  if (!audio::initialized()) return;
  audio::stop();
  audio::shutdown();
}

void renderaudio(float* out, std::size_t frames) {
  if (!audio::initialized() || !audio::render(out, frames)) std::fill(out, out + 2 * frames, 0.0f);
}

}  // namespace qv
