// Sources of sample data for the audio engine: sound files through libsndfile
// and module music through libopenmpt, both read as interleaved floats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qv::audio {

class Source {
 public:
  virtual ~Source() = default;
  virtual int rate() const = 0;
  virtual int channels() const = 0;
  virtual std::int64_t frames() const = 0;  // -1 when unknown
  // Reads up to `count` frames; fewer only at the end.
  virtual std::size_t read(float* interleaved, std::size_t count) = 0;
  // The same as 16-bit samples (see tosixteen).
  virtual std::size_t read(std::int16_t* interleaved, std::size_t count);
  virtual bool seek(std::int64_t frame) = 0;
  // Modules keep looping by themselves; files are wrapped by the channel.
  virtual void setlooping(bool on) {}
  // Modules: to a row of an order; the frame reached, or -1.
  virtual std::int64_t seekorder(int order, int row) { return -1; }
  virtual std::int64_t orders() const { return -1; }
};

// Float samples -1..1 as 16-bit ones; a value that is not a number is silence.
void tosixteen(const float* in, std::int16_t* out, std::size_t samples);

// nullptr with a reason in `error` when the file cannot be read as sound. A
// short sound is decoded whole at once, as 16-bit samples when `sixteenbit`
// (the format its channel is read in).
std::unique_ptr<Source> opensoundfile(const std::string& path, bool sixteenbit,
                                      std::string& error);
std::unique_ptr<Source> openmodule(const std::string& path, bool looping, std::string& error);

}  // namespace qv::audio
