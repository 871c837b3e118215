// The audio output as the main window opens and closes it: the device in a
// window, the mixer on the virtual clock in headless runs.
#pragma once

#include <cstddef>

namespace qv {

enum class AudioOutput {
  device,  // the default audio device; a machine without one plays into nothing
  buffer,  // mixed only when renderaudio asks, in step with the virtual clock
};

// Opens the output at 44100 Hz stereo and starts it.
void openaudio(AudioOutput output);
// Stops the output and releases every channel; nothing runs on the mixing
// thread afterwards. Safe to call when nothing is open.
void closeaudio();
// Buffer output: mixes frames stereo frames (2 x frames floats) into out.
void renderaudio(float* out, std::size_t frames);

}  // namespace qv
