// The demuxer reads the header and enough packets to know the streams; the
// video stream's decoder must exist and open.
#include "platform/video/videoprobe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace qv::video {

namespace {

// av_strerror writes the library's text for the code into the zeroed buffer.
std::string averror(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Closes the input on every return path of probevideo().
struct FormatContext {
  AVFormatContext* ctx = nullptr;
  ~FormatContext() { avformat_close_input(&ctx); }
};

struct CodecContext {
  AVCodecContext* ctx = nullptr;
  ~CodecContext() { avcodec_free_context(&ctx); }
};

}  // namespace

// The quiet log level is process-wide, so it also covers the decoder's later calls.
VideoProbe probevideo(const std::string& path) {
  // The caller reports what fails; the libraries' own lines would only repeat it.
  av_log_set_level(AV_LOG_QUIET);
  VideoProbe probe;
  FormatContext format;
  if (int rc = avformat_open_input(&format.ctx, path.c_str(), nullptr, nullptr); rc < 0) {
    probe.error = averror(rc);
    return probe;
  }
  if (int rc = avformat_find_stream_info(format.ctx, nullptr); rc < 0) {
    probe.error = averror(rc);
    return probe;
  }
  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(format.ctx, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  // A missing stream is told apart from a stream whose codec has no decoder.
  if (stream == AVERROR_STREAM_NOT_FOUND) {
    probe.error = "no video stream";
    return probe;
  }
  if (stream < 0 || codec == nullptr) {
    probe.error = "no decoder for its video codec";
    return probe;
  }
  const AVStream* video = format.ctx->streams[stream];
  CodecContext decoder;
  decoder.ctx = avcodec_alloc_context3(codec);
  if (decoder.ctx == nullptr ||
      avcodec_parameters_to_context(decoder.ctx, video->codecpar) < 0 ||
      avcodec_open2(decoder.ctx, codec, nullptr) < 0) {
    probe.error = std::string("its ") + codec->name + " decoder does not open";
    return probe;
  }
  // The size is checked only once the decoder has opened.
  if (video->codecpar->width <= 0 || video->codecpar->height <= 0) {
    probe.error = "its picture has no size";
    return probe;
  }
  probe.width = video->codecpar->width;
  probe.height = video->codecpar->height;
  // The container's duration is in AV_TIME_BASE units (90000000 gives 90 s); otherwise the
  // stream's duration in its time base is used (3000 at 1/25 gives 120 s); with neither, seconds
  // stays 0.
  if (format.ctx->duration != AV_NOPTS_VALUE && format.ctx->duration > 0)
    probe.seconds = static_cast<double>(format.ctx->duration) / AV_TIME_BASE;
  else if (video->duration != AV_NOPTS_VALUE && video->duration > 0)
    probe.seconds = static_cast<double>(video->duration) * av_q2d(video->time_base);
  // Only the presence of an audio stream is checked; whether its decoder opens is not.
  probe.hassound =
      av_find_best_stream(format.ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
  probe.ok = true;
  return probe;
}

}  // namespace qv::video
