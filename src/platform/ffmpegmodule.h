// The FFmpeg module: FFmpeg's decoders in a library of their own (built from
// platform/video and platform/ffmpeg), loaded when a video or an image in a
// format only FFmpeg reads here first needs them, and unloaded when the last
// user lets go. The table below is all that passes between it and the player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/image.h"

namespace qv {

namespace video {

// A video decoder of the module (platform/video/videodecoder.h has what each
// call does), reached through this interface alone.
class Decoder {
 public:
  virtual ~Decoder() = default;
  virtual bool open(const std::string& path, std::string& error) = 0;
  virtual double seconds() const = 0;
  virtual bool opaque() const = 0;
  virtual std::optional<Image> take(double at, bool lockstep) = 0;
  // A picture already shown, handed back so its storage holds a later one.
  virtual void recycle(Image&& picture) = 0;
  virtual bool finished() = 0;
  virtual bool hassound() const = 0;
  virtual std::size_t readsound(float* out, std::size_t frames, bool lockstep) = 0;
  virtual double soundseconds() = 0;
  virtual bool soundended() = 0;
};

}  // namespace video

struct FfmpegModule {
  // Decodes an image in one of the formats FFmpeg reads for us ("BMP", "GIF",
  // "TGA", "PCX", "XPM", "PNM"; an animated GIF gives its first frame).
  // sizeok checks the decoded picture's sides before its pixels are made.
  std::optional<Image> (*decodeimage)(std::span<const std::uint8_t> data, const char* format,
                                      bool (*sizeok)(int, int, std::string&), std::string& error);
  // A new decoder, not open yet; the caller deletes it.
  video::Decoder* (*newvideodecoder)();
};

// The module's one exported function gives its table when it was built for
// the player's version of the table, and null otherwise.
inline constexpr int ffmpegmoduleversion = 2;
inline constexpr const char* ffmpegmoduleentry = "qvffmpegmoduletable";
inline constexpr const char* ffmpegmodulefile = "ffmpegmodule.so";
using FfmpegModuleEntry = const FfmpegModule* (*)(int version);

// The module, loaded on first use from beside the program (or the installed
// library folder found from it); null with the reason in error when it cannot
// be loaded. It stays loaded while a pointer given out lives, and for the rest
// of the run once one is asked for with stay.
std::shared_ptr<const FfmpegModule> ffmpegmodule(std::string& error, bool stay = false);

namespace video {

// A decoder of the module, which stays loaded while the decoder lives. The
// deleter lets go of the module too, as a reset handle keeps its deleter.
struct DecoderRelease {
  std::shared_ptr<const FfmpegModule> module;
  void operator()(Decoder* decoder) {
    delete decoder;
    module.reset();
  }
};
using DecoderHandle = std::unique_ptr<Decoder, DecoderRelease>;

// Null with the reason in error when the module cannot be loaded.
DecoderHandle newdecoder(std::string& error);

}  // namespace video

}  // namespace qv
