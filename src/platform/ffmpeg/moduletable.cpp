// The FFmpeg module's one exported function: its table for the player.
#include <utility>

#include "platform/ffmpeg/imagedecoder.h"
#include "platform/ffmpegmodule.h"
#include "platform/video/videodecoder.h"

namespace {

using qv::Image;

// The player's interface on the module's decoder.
class ModuleDecoder final : public qv::video::Decoder {
 public:
  bool open(const std::string& path, std::string& error) override { return d_.open(path, error); }
  double seconds() const override { return d_.seconds(); }
  bool opaque() const override { return d_.opaque(); }
  std::optional<Image> take(double at, bool lockstep) override { return d_.take(at, lockstep); }
  void recycle(Image&& picture) override { d_.recycle(std::move(picture)); }
  bool finished() override { return d_.finished(); }
  bool hassound() const override { return d_.hassound(); }
  std::size_t readsound(float* out, std::size_t frames, bool lockstep) override {
    return d_.readsound(out, frames, lockstep);
  }
  double soundseconds() override { return d_.soundseconds(); }
  bool soundended() override { return d_.soundended(); }

 private:
  // Created and destroyed with this wrapper; every override above passes its arguments to it
  // unchanged and returns its result.
  qv::video::VideoDecoder d_;
};

// Made with the module's own new; DecoderRelease deletes it through the virtual destructor before
// letting go of the module.
qv::video::Decoder* newvideodecoder() { return new ModuleDecoder(); }

const qv::FfmpegModule table{qv::ffmpeg::decodeimage, newvideodecoder};

}  // namespace

extern "C" __attribute__((visibility("default"))) const qv::FfmpegModule* qvffmpegmoduletable(
    int version) {
  // A player built for another table version gets null, and load then closes the library and
  // reports the mismatch.
  return version == qv::ffmpegmoduleversion ? &table : nullptr;
}
