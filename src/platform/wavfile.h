// A WAV file written as it goes: float stereo frames in, 16-bit PCM out.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace qv {

class WavWriter {
 public:
  // nullptr and the reason in error when the file cannot be made.
  static std::unique_ptr<WavWriter> create(const std::string& path, int rate, int channels,
                                           std::string& error);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // frames x channels interleaved samples in -1..1 (louder ones are clipped).
  bool write(const float* samples, std::size_t frames);
  // Completes the header; the destructor does it too.
  bool close();

 private:
  WavWriter() = default;
  void* file_ = nullptr;
};

}  // namespace qv
