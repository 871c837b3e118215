// WAV writing through libsndfile.
#include "platform/wavfile.h"

#include <sndfile.h>

namespace qv {

std::unique_ptr<WavWriter> WavWriter::create(const std::string& path, int rate, int channels,
                                             std::string& error) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  // Samples are stored as 16-bit PCM whatever the float input.
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) {
    // With a null handle, sf_strerror reports the last failed open.
    error = path + ": " + sf_strerror(nullptr);
    return nullptr;
  }
  // Clipping makes samples beyond -1..1 saturate when they are converted to 16 bits.
  sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  std::unique_ptr<WavWriter> w(new WavWriter);
  w->file_ = f;
  return w;
}

WavWriter::~WavWriter() { close(); }

bool WavWriter::write(const float* samples, std::size_t frames) {
  if (!file_) return false;
  const auto n = static_cast<sf_count_t>(frames);
  // True only when every frame was written.
  return sf_writef_float(static_cast<SNDFILE*>(file_), samples, n) == n;
}

bool WavWriter::close() {
  if (!file_) return true;
  const bool ok = sf_close(static_cast<SNDFILE*>(file_)) == 0;
  // Cleared so that a second close() or the destructor does nothing.
  file_ = nullptr;
  return ok;
}

}  // namespace qv
