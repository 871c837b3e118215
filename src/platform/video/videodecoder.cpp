// One worker thread demuxes and decodes; pictures are converted by libswscale
// into storage of pictures already shown and queued, a few ahead of their time.
#include "platform/video/videodecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/video/videoprobe.h"

namespace qv::video {

namespace {

// The decoder rests once this many pictures wait, unless the sound queue is short; take() also
// wakes in lockstep when the queue reaches this size.
constexpr std::size_t queuedframes = 6;
// Pictures nobody takes (no frame drawn) are dropped beyond this many.
constexpr std::size_t maxframes = 64;
// Storage of pictures shown kept for the next ones.
constexpr std::size_t sparepictures = 3;
// The resampler's output rate: readsound() counts frames at this rate and soundseconds() divides
// by it.
constexpr int soundrate = 44100;
// The sound decoded ahead before the decoder rests.
constexpr std::size_t soundahead = 2 * soundrate / 2;  // half a second, stereo floats

}  // namespace

// Owns every libav object of one open file; an early return from open() lets the unique_ptr's
// destructor release whatever was made so far.
struct VideoDecoder::Codec {
  AVFormatContext* format = nullptr;
  AVCodecContext* decoder = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  // Seconds per timestamp unit of the video stream, so a pts of 180000 with a 1/90000 base is 2 s.
  double timebase = 0;
  double start = 0;  // seconds of the first timestamp
  AVCodecContext* audio = nullptr;
  SwrContext* resampler = nullptr;
  int audiostream = -1;

  // The format context closes last, after the decoders made from its streams' parameters.
  ~Codec() {
    swr_free(&resampler);
    avcodec_free_context(&audio);
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
  }
};

// Codec's type is complete here, so the unique_ptr holding it can be made and destroyed in this
// file.
VideoDecoder::VideoDecoder() = default;

// stopping_ is set under the lock so the worker's wait predicate sees it, and the join finishes
// before codec_, which the worker uses, is destroyed.
VideoDecoder::~VideoDecoder() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

bool VideoDecoder::open(const std::string& path, std::string& error) {
  // The probe gives the error text and the length; the file is then opened a second time for
  // decoding.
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
  // Times count from the file's start, which some containers put later than
  // 0 (MPEG program streams).
  if (c->format->start_time != AV_NOPTS_VALUE)
    c->start = static_cast<double>(c->format->start_time) / AV_TIME_BASE;
  else if (video->start_time != AV_NOPTS_VALUE)
    c->start = static_cast<double>(video->start_time) * c->timebase;
  c->decoder = avcodec_alloc_context3(found);
  if (c->decoder == nullptr || avcodec_parameters_to_context(c->decoder, video->codecpar) < 0 ||
      avcodec_open2(c->decoder, found, nullptr) < 0) {
    error = "its decoder does not open";
    return false;
  }
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(c->decoder->pix_fmt);
  // A pixel format without a descriptor counts as not opaque.
  opaque_ = format != nullptr && (format->flags & AV_PIX_FMT_FLAG_ALPHA) == 0;
  c->packet = av_packet_alloc();
  c->frame = av_frame_alloc();
  if (!c->packet || !c->frame) {
    error = "out of memory";
    return false;
  }
  // codec_ must be set before openaudio() and the worker, which both read it through *codec_.
  codec_ = std::move(c);
  // A false result leaves audiostream at -1, so hassound() is false and the file plays silent.
  openaudio();
  worker_ = std::thread([this] { run(); });
  return true;
}

// A file whose sound cannot be decoded plays without it.
bool VideoDecoder::openaudio() {
  Codec& c = *codec_;
  const AVCodec* found = nullptr;
  const int stream = av_find_best_stream(c.format, AVMEDIA_TYPE_AUDIO, -1, -1, &found, 0);
  if (stream < 0 || found == nullptr) return false;
  AVCodecContext* audio = avcodec_alloc_context3(found);
  if (audio == nullptr) return false;
  c.audio = audio;
  if (avcodec_parameters_to_context(audio, c.format->streams[stream]->codecpar) < 0 ||
      avcodec_open2(audio, found, nullptr) < 0) {
    avcodec_free_context(&c.audio);
    return false;
  }
  // Any source layout, format and rate becomes packed float stereo at soundrate.
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  if (swr_alloc_set_opts2(&c.resampler, &stereo, AV_SAMPLE_FMT_FLT, soundrate, &audio->ch_layout,
                          audio->sample_fmt, audio->sample_rate, 0, nullptr) < 0 ||
      swr_init(c.resampler) < 0) {
    swr_free(&c.resampler);
    avcodec_free_context(&c.audio);
    return false;
  }
  c.audiostream = stream;
  return true;
}

bool VideoDecoder::hassound() const { return codec_ && codec_->audiostream >= 0; }

// Every frame the sound decoder has ready, resampled onto the sound queue.
void VideoDecoder::queuesound() {
  // Uses the same AVFrame as the pictures; run() calls it only after unreferencing that frame.
  Codec& c = *codec_;
  while (avcodec_receive_frame(c.audio, c.frame) >= 0) {
    // An upper bound of output frames for this input, counting what the resampler still buffers.
    const int most = swr_get_out_samples(c.resampler, c.frame->nb_samples);
    std::vector<float> out(2 * static_cast<std::size_t>(std::max(most, 0)));
    // Packed float output is a single interleaved plane, two floats per frame.
    std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(out.data())};
    const int got = swr_convert(c.resampler, planes, most,
                                const_cast<const std::uint8_t**>(c.frame->extended_data),
                                c.frame->nb_samples);
    av_frame_unref(c.frame);
    if (got <= 0) continue;
    std::lock_guard guard(lock_);
    // Only 2 * got floats were written, so the rest of the buffer is left out.
    sound_.insert(sound_.end(), out.begin(), out.begin() + 2 * got);
    changed_.notify_all();
  }
}

void VideoDecoder::run() {
  Codec& c = *codec_;
  bool draining = false;
  for (;;) {
    {
      std::unique_lock guard(lock_);
      // Rests while enough of both is ready; a short sound queue keeps it going.
      changed_.wait(guard, [this] {
        // The decoder keeps going while pictures are few, or while sound is short and not yet
        // ended.
        return stopping_ || frames_.size() < queuedframes ||
               (hassound() && sound_.size() < soundahead && !soundended_);
      });
      if (stopping_) return;
    }
    // Frames already decoded are taken before another packet is read.
    int rc = avcodec_receive_frame(c.decoder, c.frame);
    // EAGAIN means the decoder needs input; while draining it falls through to the end below
    // instead.
    if (rc == AVERROR(EAGAIN) && !draining) {
      rc = av_read_frame(c.format, c.packet);
      if (rc < 0) {
        draining = true;
        // A null packet starts the drain: the decoder returns its buffered frames and then an
        // error, which ends the loop below.
        avcodec_send_packet(c.decoder, nullptr);
        if (c.audio) {
          avcodec_send_packet(c.audio, nullptr);
          queuesound();
        }
        std::lock_guard guard(lock_);
        // Set only after the audio drain has been queued, so readsound() in lockstep stops waiting
        // once the last sound is in.
        soundended_ = true;
        changed_.notify_all();
      } else {
        // Packets of other streams are unreferenced without use.
        if (c.packet->stream_index == c.stream) avcodec_send_packet(c.decoder, c.packet);
        if (c.audio && c.packet->stream_index == c.audiostream &&
            avcodec_send_packet(c.audio, c.packet) >= 0)
          queuesound();
        av_packet_unref(c.packet);
      }
      continue;
    }
    if (rc < 0) {
      // The end, or a fault the decoder cannot get past: no more pictures.
      std::lock_guard guard(lock_);
      ended_ = true;
      soundended_ = true;
      changed_.notify_all();
      return;
    }
    const int w = c.frame->width, h = c.frame->height;
    // The cached context is reused while size and format stay and replaced when they change; only
    // the pixel format is converted, the size is kept.
    c.scaler = sws_getCachedContext(c.scaler, w, h, static_cast<AVPixelFormat>(c.frame->format),
                                    w, h, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                    nullptr);
    Frame out;
    out.image = newpicture(w, h);
    const std::int64_t pts = c.frame->best_effort_timestamp;
    // Without a timestamp a picture comes 0.04 s after the last one; the first such picture gets
    // -1 + 0.04 = -0.96 and is due at once.
    out.at = pts == AV_NOPTS_VALUE ? decodedto_ + 0.04 : pts * c.timebase - c.start;
    std::uint8_t* planes[4] = {out.image.pixels.data(), nullptr, nullptr, nullptr};
    // Rows are packed 4 * w bytes apart, matching the w * h * 4 bytes that newpicture allocates.
    int strides[4] = {4 * w, 0, 0, 0};
    // A picture that cannot be converted gets every byte set to 0.
    if (!c.scaler ||
        sws_scale(c.scaler, c.frame->data, c.frame->linesize, 0, h, planes, strides) <= 0)
      std::fill(out.image.pixels.begin(), out.image.pixels.end(), std::uint8_t{0});
    av_frame_unref(c.frame);
    std::lock_guard guard(lock_);
    decodedto_ = out.at;
    frames_.push_back(std::move(out));
    // Only reached when a short sound queue keeps the decoder running while nobody takes pictures;
    // the oldest picture's storage goes to the spares.
    if (frames_.size() > maxframes) {
      keepspare(std::move(frames_.front().image.pixels));
      frames_.pop_front();
    }
    changed_.notify_all();
  }
}

// A picture of w x h pixels, each of which the scaler writes.
Image VideoDecoder::newpicture(int width, int height) {
  // 640 x 480 gives 1228800 bytes; spare storage may hold an older picture, which the scaler or
  // the zero fill overwrites.
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  Image picture;
  {
    std::lock_guard guard(lock_);
    if (!spare_.empty()) {
      picture.pixels = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(bytes);
  return picture;
}

// With the lock held.
void VideoDecoder::keepspare(PixelBytes&& pixels) {
  // At most sparepictures are kept; empty storage is never kept.
  if (spare_.size() < sparepictures && !pixels.empty()) spare_.push_back(std::move(pixels));
}

void VideoDecoder::recycle(Image&& picture) {
  std::lock_guard guard(lock_);
  keepspare(std::move(picture.pixels));
}

std::optional<Image> VideoDecoder::take(double at, bool lockstep) {
  std::unique_lock guard(lock_);
  std::optional<Image> due;
  for (;;) {
    // Each earlier due picture is replaced by a later one, and its storage becomes spare.
    while (!frames_.empty() && frames_.front().at <= at) {
      if (due) keepspare(std::move(due->pixels));
      due = std::move(frames_.front().image);
      frames_.pop_front();
    }
    // Taking frees room in the queue, so the resting decoder is woken.
    changed_.notify_all();
    if (!lockstep || ended_ || decodedto_ > at) return due;
    changed_.wait(guard, [&] {
      // A full queue also ends the wait so the loop can take what is due and make room for the
      // decoder.
      return ended_ || decodedto_ > at || frames_.size() >= queuedframes;
    });
  }
}

bool VideoDecoder::finished() {
  std::lock_guard guard(lock_);
  return ended_ && frames_.empty();
}

}  // namespace qv::video

namespace qv::video {

std::size_t VideoDecoder::readsound(float* out, std::size_t frames, bool lockstep) {
  std::unique_lock guard(lock_);
  if (lockstep)
    changed_.wait(guard, [&] { return soundended_ || sound_.size() >= 2 * frames; });
  // Example: 1024 frames asked with 1500 floats queued gives 750 frames.
  const std::size_t given = std::min(frames, sound_.size() / 2);
  std::copy_n(sound_.begin(), 2 * given, out);
  sound_.erase(sound_.begin(), sound_.begin() + static_cast<std::ptrdiff_t>(2 * given));
  soundread_ += static_cast<long long>(given);
  // Freed room in the sound queue can wake the resting decoder.
  changed_.notify_all();
  return given;
}

double VideoDecoder::soundseconds() {
  std::lock_guard guard(lock_);
  // 22050 frames read gives 0.5 s.
  return static_cast<double>(soundread_) / soundrate;
}

bool VideoDecoder::soundended() {
  std::lock_guard guard(lock_);
  // True only after the decoder marked the end and every queued frame was read.
  return soundended_ && sound_.empty();
}

}  // namespace qv::video
