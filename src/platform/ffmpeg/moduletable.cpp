// The FFmpeg module's one exported function: its table for the player.
#include "platform/ffmpeg/imagedecoder.h"
#include "platform/ffmpegmodule.h"
#include "platform/video/videodecoder.h"

namespace {

qv::video::VideoDecoder* newvideodecoder() { return new qv::video::VideoDecoder(); }

const qv::FfmpegModule table{qv::ffmpeg::decodeimage, newvideodecoder};

}  // namespace

extern "C" __attribute__((visibility("default"))) const qv::FfmpegModule* qvffmpegmoduletable(
    int version) {
  return version == qv::ffmpegmoduleversion ? &table : nullptr;
}
