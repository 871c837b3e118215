// libFuzzer target over the image decoders through our layer: any bytes give an
// image within the limits or a message, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A header may claim any size within the limit, and the decoders make their
  // buffers from it: a small limit keeps each input cheap.
  static const bool limited = (qv::setmaxpixels(std::int64_t{1} << 20), true);
  (void)limited;
  std::string error;
  const auto image = qv::decodeimage(std::span<const std::uint8_t>(data, size), error);
  if (image && static_cast<std::int64_t>(image->width) * image->height > qv::maxpixels()) __builtin_trap();
  if (!image && error.empty()) __builtin_trap();
  return 0;
}
