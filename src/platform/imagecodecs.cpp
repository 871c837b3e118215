// PNG through libspng, JPEG through libjpeg-turbo: the header is read and the
// size checked before the image is made, and the pixels are decoded into it.
#include "platform/imagecodecs.h"

#include <spng.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace qv {

namespace {

using Bytes = std::span<const std::uint8_t>;

std::string damaged(const char* format, const std::string& why) {
  return std::string("damaged or unsupported ") + format + " image (" + why + ")";
}

// ---- PNG ----------------------------------------------------------------------

struct SpngFreer {
  void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};

}  // namespace

std::optional<Image> decodepng(Bytes d, std::string& error) {
  // The chunk CRCs, which cover every stored byte of the pixel data, stay
  // checked: a damaged file is refused all the same without the second
  // checksum over the inflated bytes.
  std::unique_ptr<spng_ctx, SpngFreer> ctx(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
  if (!ctx) {
    error = damaged("PNG", "no decoder");
    return std::nullopt;
  }
  auto fail = [&](int code) {
    error = damaged("PNG", spng_strerror(code));
    return std::nullopt;
  };
  // No chunk can be longer than the file; what the decoder keeps of the
  // ancillary chunks stays small.
  int code = spng_set_chunk_limits(ctx.get(), d.size(), std::size_t{8} << 20);
  if (!code) code = spng_set_image_limits(ctx.get(), maximageside(), maximageside());
  if (!code) code = spng_set_png_buffer(ctx.get(), d.data(), d.size());
  spng_ihdr header{};
  if (!code) code = spng_get_ihdr(ctx.get(), &header);
  if (code == SPNG_EWIDTH || code == SPNG_EHEIGHT || code == SPNG_EUSER_WIDTH || code == SPNG_EUSER_HEIGHT) {
    error = "the image is larger than " + std::to_string(maximageside()) + " pixels a side";
    return std::nullopt;
  }
  if (code) return fail(code);
  if (!imagesizeok(static_cast<int>(header.width), static_cast<int>(header.height), error)) return std::nullopt;
  // 8-bit RGBA is taken as it is stored; every other kind is converted, colour
  // keys and palette transparency becoming alpha.
  const bool asstored = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA && header.bit_depth == 8;
  const int format = asstored ? SPNG_FMT_PNG : SPNG_FMT_RGBA8;
  const int flags = asstored ? 0 : SPNG_DECODE_TRNS;
  std::size_t size = 0;
  code = spng_decoded_image_size(ctx.get(), format, &size);
  Image image = Image::unfilled(static_cast<int>(header.width), static_cast<int>(header.height));
  if (!code && size != image.pixels.size()) code = SPNG_EINTERNAL;
  if (!code) code = spng_decode_image(ctx.get(), image.pixels.data(), size, format, flags);
  if (code) return fail(code);
  return image;
}

namespace {

// ---- JPEG ---------------------------------------------------------------------

// Everything the decoding below touches lives here, outside the function that
// calls setjmp, so that nothing of it is lost when libjpeg jumps back on an error.
// libjpeg's error manager first, so that its error handler finds the rest.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

struct JpegState {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  bool created = false;
  bool sizerefused = false;
  std::string sizeerror;
  Image image;
  ~JpegState() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

[[noreturn]] void jpegerror(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings (a short file filled out with grey, say) leave the picture as it is.
void jpegwarning(j_common_ptr) {}

// CMYK as Adobe's programs write it (the Adobe marker: inverted), or plain.
void cmyktorgba(std::uint8_t* p, std::size_t pixels, bool inverted) {
  for (std::size_t i = 0; i < pixels; ++i, p += 4) {
    unsigned c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    p[0] = static_cast<std::uint8_t>((c * k + 127) / 255);
    p[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    p[2] = static_cast<std::uint8_t>((y * k + 127) / 255);
    p[3] = 255;
  }
}

// False with the message in s.errors set when libjpeg gave up.
bool rundecoder(JpegState& s, Bytes d) {
  if (setjmp(s.errors.jump)) return false;
  jpeg_create_decompress(&s.info);
  s.created = true;
  jpeg_mem_src(&s.info, d.data(), static_cast<unsigned long>(d.size()));
  jpeg_read_header(&s.info, TRUE);
  if (!imagesizeok(static_cast<int>(s.info.image_width), static_cast<int>(s.info.image_height), s.sizeerror)) {
    s.sizerefused = true;
    return false;
  }
  const bool cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
  s.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&s.info);
  const auto width = static_cast<int>(s.info.output_width), height = static_cast<int>(s.info.output_height);
  if (s.info.output_components != 4 || !imagesizeok(width, height, s.sizeerror)) {
    s.sizerefused = s.info.output_components == 4;
    if (!s.sizerefused) std::snprintf(s.errors.message, sizeof s.errors.message, "%s", "unexpected colour components");
    return false;
  }
  s.image = Image::unfilled(width, height);
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  while (s.info.output_scanline < s.info.output_height) {
    JSAMPROW rows[1] = {s.image.pixels.data() + row * s.info.output_scanline};
    jpeg_read_scanlines(&s.info, rows, 1);
  }
  if (cmyk) cmyktorgba(s.image.pixels.data(), static_cast<std::size_t>(width) * height, s.info.saw_Adobe_marker);
  jpeg_finish_decompress(&s.info);
  return true;
}

}  // namespace

std::optional<Image> decodejpeg(Bytes d, std::string& error) {
  auto s = std::make_unique<JpegState>();
  s->info.err = jpeg_std_error(&s->errors.manager);
  s->errors.manager.error_exit = jpegerror;
  s->errors.manager.output_message = jpegwarning;
  if (!rundecoder(*s, d)) {
    error = s->sizerefused ? s->sizeerror : damaged("JPEG", s->errors.message);
    return std::nullopt;
  }
  return std::move(s->image);
}

}  // namespace qv
