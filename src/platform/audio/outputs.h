// Where the mix goes: an SDL2 audio device whose callback mixes, or a thread of
// our own that mixes at real-time pace and drops the result.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/audio.h"

namespace qv::audio {

using MixFunction = void (*)(float* stereo, std::size_t frames);

class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  virtual bool open(MixFunction mix, std::string& error) = 0;
  // Called without the engine's lock: closing waits for the mixing thread.
  virtual void close() = 0;
  virtual void setpaused(bool paused) = 0;
};

// nullptr for the buffer output, which has no thread.
std::unique_ptr<OutputDevice> makeoutput(Output kind);

}  // namespace qv::audio
