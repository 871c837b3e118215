// BMP, GIF, TGA, PCX, XPM and PNM through libavcodec, converted to RGBA by
// libswscale. The file is one packet.
#include "platform/ffmpeg/imagedecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <climits>
#include <cstring>
#include <memory>
#include <string_view>

namespace qv::ffmpeg {

namespace {

struct ContextFreer {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct ScalerFreer {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

std::string averror(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The JPEG forms of the YUV layouts are full-range YUV; naming them as such
// keeps swscale from warning about each one.
AVPixelFormat fullrangeof(AVPixelFormat f) {
  switch (f) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
    default: return AV_PIX_FMT_NONE;
  }
}

AVCodecID codecof(std::span<const std::uint8_t> d, std::string_view format) {
  if (format == "BMP") return AV_CODEC_ID_BMP;
  if (format == "GIF") return AV_CODEC_ID_GIF;
  if (format == "TGA") return AV_CODEC_ID_TARGA;
  if (format == "PCX") return AV_CODEC_ID_PCX;
  if (format == "XPM") return AV_CODEC_ID_XPM;
  if (format == "PNM") {  // P1 to P6: the second byte tells the kind
    const char kind = d.size() > 1 ? static_cast<char>(d[1]) : '6';
    return kind == '1' || kind == '4' ? AV_CODEC_ID_PBM
           : kind == '2' || kind == '5' ? AV_CODEC_ID_PGM
                                        : AV_CODEC_ID_PPM;
  }
  return AV_CODEC_ID_NONE;
}

}  // namespace

// An animated GIF gives its first frame.
std::optional<Image> decodeimage(std::span<const std::uint8_t> d, const char* name,
                                 bool (*sizeok)(int, int, std::string&), std::string& error) {
  auto fail = [&](const std::string& why) {
    error = std::string("damaged or unsupported ") + name + " image (" + why + ")";
    return std::nullopt;
  };
  const AVCodecID codec = codecof(d, name);
  const AVCodec* decoder = codec == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(codec);
  std::unique_ptr<AVCodecContext, ContextFreer> context(decoder ? avcodec_alloc_context3(decoder) : nullptr);
  std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
  if (!context || !packet || !frame) return fail("no decoder");
  context->thread_count = 1;
  // The caller gets the reason in error; FFmpeg's own lines stay out of the log.
  context->log_level_offset = AV_LOG_VERBOSE;
  // FFmpeg counts its padded buffers against this and says so on standard
  // error; the image limits themselves are the caller's, checked from the
  // header and after decoding through imagesizeok.
  context->max_pixels = std::int64_t{16384} * 16384;
  int code = avcodec_open2(context.get(), decoder, nullptr);
  if (code >= 0 && d.size() > static_cast<std::size_t>(INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE)) code = AVERROR(E2BIG);
  if (code >= 0) code = av_new_packet(packet.get(), static_cast<int>(d.size()));
  if (code < 0) return fail(averror(code));
  if (!d.empty()) std::memcpy(packet->data, d.data(), d.size());
  code = avcodec_send_packet(context.get(), packet.get());
  if (code >= 0) code = avcodec_send_packet(context.get(), nullptr);
  if (code >= 0) code = avcodec_receive_frame(context.get(), frame.get());
  if (code < 0) return fail(code == AVERROR_EOF ? std::string("no picture") : averror(code));
  if (!sizeok(frame->width, frame->height, error)) return std::nullopt;

  auto source = static_cast<AVPixelFormat>(frame->format);
  const bool fullrange = fullrangeof(source) != AV_PIX_FMT_NONE;
  if (fullrange) source = fullrangeof(source);
  std::unique_ptr<SwsContext, ScalerFreer> scaler(sws_getContext(frame->width, frame->height, source, frame->width,
                                                                 frame->height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr,
                                                                 nullptr, nullptr));
  if (!scaler) {
    error = std::string("cannot convert the ") + name + " image (pixel format " +
            (av_get_pix_fmt_name(source) ? av_get_pix_fmt_name(source) : "unknown") + ")";
    return std::nullopt;
  }
  if (fullrange) {
    const int* matrix = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(scaler.get(), matrix, 1, matrix, 1, 0, 1 << 16, 1 << 16);
  }
  Image image = Image::unfilled(frame->width, frame->height);
  std::uint8_t* planes[4] = {image.pixels.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {image.width * 4, 0, 0, 0};
  sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
  return image;
}

}  // namespace qv::ffmpeg
