// One worker thread demuxes and decodes; pictures are converted to RGBA by
// libswscale and queued, a few ahead of their time.
#include "platform/video/videodecoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "platform/video/videoprobe.h"

namespace qv::video {

namespace {

constexpr std::size_t queuedframes = 6;

}  // namespace

struct VideoDecoder::Codec {
  AVFormatContext* format = nullptr;
  AVCodecContext* decoder = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  double timebase = 0;

  ~Codec() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
  }
};

VideoDecoder::VideoDecoder() = default;

VideoDecoder::~VideoDecoder() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

bool VideoDecoder::open(const std::string& path, std::string& error) {
  const VideoProbe probe = probevideo(path);
  if (!probe.ok) {
    error = probe.error;
    return false;
  }
  seconds_ = probe.seconds;
  auto c = std::make_unique<Codec>();
  const AVCodec* found = nullptr;
  if (avformat_open_input(&c->format, path.c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(c->format, nullptr) < 0 ||
      (c->stream = av_find_best_stream(c->format, AVMEDIA_TYPE_VIDEO, -1, -1, &found, 0)) < 0 ||
      found == nullptr) {
    error = "it cannot be read again";
    return false;
  }
  const AVStream* video = c->format->streams[c->stream];
  c->timebase = av_q2d(video->time_base);
  c->decoder = avcodec_alloc_context3(found);
  if (c->decoder == nullptr || avcodec_parameters_to_context(c->decoder, video->codecpar) < 0 ||
      avcodec_open2(c->decoder, found, nullptr) < 0) {
    error = "its decoder does not open";
    return false;
  }
  c->packet = av_packet_alloc();
  c->frame = av_frame_alloc();
  if (!c->packet || !c->frame) {
    error = "out of memory";
    return false;
  }
  codec_ = std::move(c);
  worker_ = std::thread([this] { run(); });
  return true;
}

void VideoDecoder::run() {
  Codec& c = *codec_;
  bool draining = false;
  for (;;) {
    {
      std::unique_lock guard(lock_);
      changed_.wait(guard, [this] { return stopping_ || frames_.size() < queuedframes; });
      if (stopping_) return;
    }
    int rc = avcodec_receive_frame(c.decoder, c.frame);
    if (rc == AVERROR(EAGAIN) && !draining) {
      rc = av_read_frame(c.format, c.packet);
      if (rc < 0) {
        draining = true;
        avcodec_send_packet(c.decoder, nullptr);
      } else {
        if (c.packet->stream_index == c.stream) avcodec_send_packet(c.decoder, c.packet);
        av_packet_unref(c.packet);
      }
      continue;
    }
    if (rc < 0) {
      // The end, or a fault the decoder cannot get past: no more pictures.
      std::lock_guard guard(lock_);
      ended_ = true;
      changed_.notify_all();
      return;
    }
    const int w = c.frame->width, h = c.frame->height;
    c.scaler = sws_getCachedContext(c.scaler, w, h, static_cast<AVPixelFormat>(c.frame->format),
                                    w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                    nullptr);
    Frame out;
    out.image = Image(w, h);
    const std::int64_t pts = c.frame->best_effort_timestamp;
    out.at = pts == AV_NOPTS_VALUE ? decodedto_ + 0.04 : pts * c.timebase;
    if (c.scaler) {
      std::uint8_t* planes[4] = {out.image.pixels.data(), nullptr, nullptr, nullptr};
      int strides[4] = {4 * w, 0, 0, 0};
      sws_scale(c.scaler, c.frame->data, c.frame->linesize, 0, h, planes, strides);
    }
    av_frame_unref(c.frame);
    std::lock_guard guard(lock_);
    decodedto_ = out.at;
    frames_.push_back(std::move(out));
    changed_.notify_all();
  }
}

std::optional<Image> VideoDecoder::take(double at, bool lockstep) {
  std::unique_lock guard(lock_);
  std::optional<Image> due;
  for (;;) {
    while (!frames_.empty() && frames_.front().at <= at) {
      due = std::move(frames_.front().image);
      frames_.pop_front();
    }
    changed_.notify_all();
    if (!lockstep || ended_ || decodedto_ > at) return due;
    changed_.wait(guard, [&] {
      return ended_ || decodedto_ > at || frames_.size() >= queuedframes;
    });
  }
}

bool VideoDecoder::finished() {
  std::lock_guard guard(lock_);
  return ended_ && frames_.empty();
}

}  // namespace qv::video
