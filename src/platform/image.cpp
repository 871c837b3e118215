// The image decoder on libspng and libjpeg-turbo (imagecodecs.h), FFmpeg (in its
// module, ffmpegmodule.h), SDL2_image (TIFF, through libtiff) and OpenJPEG. Every
// format is told here from its first bytes (SDL_image's checks, and our own for
// TGA and JPEG 2000) and its decoder then called by name.
#include "platform/image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <openjpeg.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include "platform/ffmpegmodule.h"
#include "platform/imagecodecs.h"

namespace qv {

namespace {

using Bytes = std::span<const std::uint8_t>;

// True when magic occurs at offset at; data shorter than at plus the magic's length never matches.
bool startswith(Bytes d, std::string_view magic, std::size_t at = 0) {
  return d.size() >= at + magic.size() && std::memcmp(d.data() + at, magic.data(), magic.size()) == 0;
}

// Callers check the data's length before these reads.
unsigned le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
unsigned be16(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }
std::uint32_t be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 | p[2] << 8 | p[3];
}
// Four little-endian bytes are read as a signed 32-bit value, so the bytes FF FF FF FF give -1.
std::int64_t le32signed(const std::uint8_t* p) {
  return static_cast<std::int32_t>(le16(p) | static_cast<std::uint32_t>(le16(p + 2)) << 16);
}

// Function-local statics hold the limits that setmaximageside and setmaxpixels change. The default
// pixel limit, 8192 x 8192, is 67,108,864 pixels.
int& sidelimit() {
  static int side = 16384;
  return side;
}

std::string toolong() { return "the image is larger than " + std::to_string(sidelimit()) + " pixels a side"; }

std::int64_t& pixellimit() {
  static std::int64_t limit = std::int64_t{8192} * 8192;
  return limit;
}

std::string toomanypixels() {
  return "the image has more than " + std::to_string(pixellimit()) + " pixels (the limit)";
}

// TGA has no signature: accept a header whose fields are all plausible.
bool looksliketga(Bytes d) {
  // Every field read below lies within these 18 bytes.
  if (d.size() < 18) return false;
  const unsigned idlength = d[0], maptype = d[1], type = d[2];
  const unsigned maplength = le16(&d[5]), mapbits = d[7];
  const unsigned width = le16(&d[12]), height = le16(&d[14]), bits = d[16], descriptor = d[17];
  // Every field must fall among the values these checks accept; any single field outside them
  // rejects the data.
  if (maptype > 1 || width == 0 || height == 0 || (descriptor & 0xC0) != 0) return false;
  const bool mapped = type == 1 || type == 9;
  const bool truecolour = type == 2 || type == 10;
  const bool grey = type == 3 || type == 11;
  if (!mapped && !truecolour && !grey) return false;
  if (mapped && (maptype != 1 || (bits != 8 && bits != 16))) return false;
  if (truecolour && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
  if (grey && bits != 8 && bits != 16) return false;
  if (maptype == 1 && mapbits != 15 && mapbits != 16 && mapbits != 24 && mapbits != 32) return false;
  if ((descriptor & 0x0F) > bits) return false;
  // The data must be long enough for the header, the ID and the colour map, and for types below 9
  // also the raw pixels. For example, 2 x 2 at 24 bits with no ID or map needs 18 + 12 = 30 bytes.
  std::size_t needed = 18 + idlength + (maptype == 1 ? maplength * ((mapbits + 7) / 8) : 0);
  if (type < 9) needed += static_cast<std::size_t>(width) * height * ((bits + 7) / 8);
  return d.size() >= needed;
}

// Width and height as the header of a PNG, GIF, BMP, TGA, PCX or JPEG file states them,
// or {0, 0} when the header does not say.
std::pair<std::int64_t, std::int64_t> headersize(Bytes d) {
  // The sides are the big-endian 32-bit words at offsets 16 and 20.
  if (startswith(d, "\x89PNG\r\n\x1A\n") && d.size() >= 24) return {be32(&d[16]), be32(&d[20])};
  if ((startswith(d, "GIF87a") || startswith(d, "GIF89a")) && d.size() >= 10) return {le16(&d[6]), le16(&d[8])};
  if (startswith(d, "BM") && d.size() >= 26) {
    // The 12-byte header holds 16-bit sides. Later headers hold signed 32-bit sides, and a
    // negative side is kept as its magnitude.
    if (le16(&d[14]) == 12) return {le16(&d[18]), le16(&d[20])};  // the old 12-byte header
    const std::int64_t w = le32signed(&d[18]), h = le32signed(&d[22]);
    return {w < 0 ? -w : w, h < 0 ? -h : h};
  }
  if (looksliketga(d)) return {le16(&d[12]), le16(&d[14])};
  // A side is the far corner minus the near one plus one: corners 0 and 639 give 640, and inverted
  // corners give 0.
  if (d.size() >= 12 && d[0] == 0x0A && d[2] == 1) {  // PCX: the window's corners
    const int w = static_cast<int>(le16(&d[8])) - static_cast<int>(le16(&d[4])) + 1;
    const int h = static_cast<int>(le16(&d[10])) - static_cast<int>(le16(&d[6])) + 1;
    return {std::max(w, 0), std::max(h, 0)};
  }
  if (startswith(d, "\xFF\xD8")) {
    // The first start-of-frame marker among the segments.
    std::size_t at = 2;
    // Each pass needs 9 bytes from at, so the fields at at+5 and at+7 can be read. The walk stops
    // at the end of the data or at a byte that is not 0xFF.
    while (at + 9 <= d.size() && d[at] == 0xFF) {
      const unsigned marker = d[at + 1];
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
        return {be16(&d[at + 7]), be16(&d[at + 5])};
      // The length field counts itself but not the marker, so a length of 16 at offset 2 moves the
      // walk to 20.
      at += 2 + be16(&d[at + 2]);
    }
  }
  return {0, 0};
}

// Formats recognised only to name them in the message.
const char* unreadableformat(Bytes d) {
  if (startswith(d, "DDS ")) return "DDS";
  if (startswith(d, "8BPS")) return "PSD";
  if (startswith(d, "\x8AMNG\r\n\x1A\n")) return "MNG";
  if (startswith(d, "\x8BJNG\r\n\x1A\n")) return "JNG";
  if (startswith(d, "RIFF") && startswith(d, "WEBP", 8)) return "WebP";
  if (startswith(d, "qoif")) return "QOI";
  if (startswith(d, "gimp xcf")) return "XCF";
  if (startswith(d, "\xFF\x0A") || startswith(d, std::string_view("\0\0\0\x0CJXL ", 8))) return "JPEG XL";
  if (startswith(d, "ftypavif", 4)) return "AVIF";
  if (startswith(d, "FORM") && (startswith(d, "ILBM", 8) || startswith(d, "PBM ", 8))) return "LBM";
  if (startswith(d, std::string_view("\0\0\1\0", 4))) return "ICO";
  return nullptr;
}

bool isjp2(Bytes d) { return startswith(d, std::string_view("\0\0\0\x0CjP  \r\n\x87\n", 12)); }
bool isj2k(Bytes d) { return startswith(d, "\xFF\x4F\xFF\x51"); }


// ---- Format detection --------------------------------------------------------

// Which library decodes a format: libspng and libjpeg-turbo for PNG and JPEG;
// SDL_image (through libtiff) for TIFF; FFmpeg for the rest, because SDL_image's
// own GIF and XPM loaders loop for ever or crash on damaged files.
struct Format {
  const char* name;   // as imageformat() reports it
  int (*is)(SDL_RWops*);
  bool ffmpeg;        // false: one of the others, by name
};

// The first entry whose check matches wins, so this order is the order of detection. TIFF is the
// only entry besides PNG and JPEG with ffmpeg false, which is how decode sends it to decodetiff.
const Format formats[] = {
    {"PNG", IMG_isPNG, false},  {"JPEG", IMG_isJPG, false}, {"BMP", IMG_isBMP, true},
    {"GIF", IMG_isGIF, true},   {"TIFF", IMG_isTIF, false}, {"PCX", IMG_isPCX, true},
    {"XPM", IMG_isXPM, true},   {"PNM", IMG_isPNM, true},
};
// SDL_image has no check for TGA, so decodeimage tests it with looksliketga, last of all.
const Format tga{"TGA", nullptr, true};

struct RwCloser {
  void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
struct SurfaceFreer {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Rw = std::unique_ptr<SDL_RWops, RwCloser>;
using Surface = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// The size is cast to int; decodeimage refuses data larger than SDL_MAX_SINT32 before this is
// reached.
Rw openmemory(Bytes d) { return Rw(SDL_RWFromConstMem(d.data(), static_cast<int>(d.size()))); }

// SDL_image's checks only look at the first bytes.
const Format* knownformat(Bytes d) {
  // One stream over the data serves every check, and a stream that cannot be opened gives null.
  Rw rw = openmemory(d);
  if (!rw) return nullptr;
  for (const Format& f : formats)
    if (f.is(rw.get())) return &f;
  return nullptr;
}

// ---- SDL_image ----------------------------------------------------------------

std::optional<Image> decodetiff(Bytes d, std::string& error) {
  const char* name = "TIFF";
  Rw rw = openmemory(d);
  // The type hint picks SDL_image's TIFF loader; a missing stream goes straight to the error
  // below.
  Surface loaded(rw ? IMG_LoadTyped_RW(rw.get(), 0, "TIF") : nullptr);
  if (!loaded) {
    error = std::string("damaged or unsupported ") + name + " image (" + IMG_GetError() + ")";
    return std::nullopt;
  }
  if (!imagesizeok(loaded->w, loaded->h, error)) return std::nullopt;
  // Converting resolves palettes and turns a colour key into transparent pixels.
  Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    error = std::string("cannot convert the ") + name + " image (" + SDL_GetError() + ")";
    return std::nullopt;
  }
  Image image;
  image.width = rgba->w;
  image.height = rgba->h;
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  image.pixels.resize(row * static_cast<std::size_t>(image.height));
  if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
  // Rows are copied one at a time because the surface's pitch may exceed 4 x width, while the
  // image has no padding.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(image.pixels.data() + row * static_cast<std::size_t>(y),
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(rgba->pitch) * y, row);
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  return image;
}

// ---- OpenJPEG -----------------------------------------------------------------

struct MemoryStream {
  Bytes data;
  std::size_t pos = 0;
};

OPJ_SIZE_T readstream(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  // At the end a read returns (OPJ_SIZE_T)-1, OpenJPEG's end-of-stream value. Otherwise it copies
  // up to n bytes, fewer at the tail.
  if (s->pos >= s->data.size()) return static_cast<OPJ_SIZE_T>(-1);
  const std::size_t count = std::min<std::size_t>(n, s->data.size() - s->pos);
  std::memcpy(buffer, s->data.data() + s->pos, count);
  s->pos += count;
  return count;
}

OPJ_OFF_T skipstream(OPJ_OFF_T n, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  const auto size = static_cast<OPJ_OFF_T>(s->data.size());
  const auto from = static_cast<OPJ_OFF_T>(s->pos);
  // The target is clamped to the data. From 90 of 100, n = 30 moves 10 and returns 10, while a
  // nonzero skip that cannot move at all returns -1.
  const OPJ_OFF_T to = std::clamp<OPJ_OFF_T>(from + n, 0, size);
  if (to == from && n != 0) return -1;
  s->pos = static_cast<std::size_t>(to);
  return to - from;
}

OPJ_BOOL seekstream(OPJ_OFF_T n, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  // Seeking to exactly the size is allowed; the next read then reports the end.
  if (n < 0 || static_cast<std::size_t>(n) > s->data.size()) return OPJ_FALSE;
  s->pos = static_cast<std::size_t>(n);
  return OPJ_TRUE;
}

void keepmessage(const char* message, void* user) {
  auto* text = static_cast<std::string*>(user);
  // Only the first error is kept, with trailing newlines and spaces trimmed, so a message ending
  // in a newline is stored without it.
  if (text->empty() && message) {
    *text = message;
    while (!text->empty() && (text->back() == '\n' || text->back() == ' ')) text->pop_back();
  }
}
void dropmessage(const char*, void*) {}

struct CodecFreer {
  void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamFreer {
  void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageFreer {
  void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

// One component's sample for output pixel (x, y) of a width x height image, as 8 bits.
std::uint8_t sample(const opj_image_comp_t& c, int x, int y, int width, int height) {
  // A component may be smaller than the image, so the output position is scaled: in a component 50
  // wide, under an image 100 wide, x = 37 reads column 18.
  const auto cx = static_cast<std::size_t>(static_cast<long long>(x) * c.w / width);
  const auto cy = static_cast<std::size_t>(static_cast<long long>(y) * c.h / height);
  long long v = c.data[cy * c.w + cx];
  // Precision is held to 1..31 so that the shifts below stay within long long.
  const int prec = static_cast<int>(std::clamp<OPJ_UINT32>(c.prec, 1, 31));
  // Signed samples are offset by half their range: at 8 bits, -128 becomes 0 and 127 becomes 255.
  if (c.sgnd) v += 1LL << (prec - 1);
  const long long top = (1LL << prec) - 1;
  v = std::clamp(v, 0LL, top);
  // Deep samples drop their low bits, so 4095 at 12 bits gives 255; shallow ones are scaled up, so
  // 1 at 1 bit gives 255.
  return static_cast<std::uint8_t>(prec >= 8 ? v >> (prec - 8) : v * 255 / top);
}

// The value is clamped to the byte's range after 0.5 is added, so the truncating cast rounds to
// nearest.
std::uint8_t clampbyte(double v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); }

std::optional<Image> decodejpeg2000(Bytes d, bool fileformat, std::string& error) {
  std::string message;
  MemoryStream source{d};
  // OPJ_TRUE makes this an input stream. Both the stream and the codec are freed on every return.
  std::unique_ptr<opj_stream_t, StreamFreer> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
  // fileformat picks the JP2 container codec; otherwise the data is read as a bare codestream.
  std::unique_ptr<opj_codec_t, CodecFreer> codec(opj_create_decompress(fileformat ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  if (!stream || !codec) {
    error = "cannot start the JPEG 2000 decoder";
    return std::nullopt;
  }
  opj_stream_set_user_data(stream.get(), &source, nullptr);
  opj_stream_set_user_data_length(stream.get(), d.size());
  opj_stream_set_read_function(stream.get(), readstream);
  opj_stream_set_skip_function(stream.get(), skipstream);
  opj_stream_set_seek_function(stream.get(), seekstream);
  // Only errors are kept, in message; warnings and information are discarded.
  opj_set_error_handler(codec.get(), keepmessage, &message);
  opj_set_warning_handler(codec.get(), dropmessage, nullptr);
  opj_set_info_handler(codec.get(), dropmessage, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);

  // fail writes the error and returns nullopt. OpenJPEG's first message, when there is one,
  // replaces what.
  auto fail = [&](const char* what) {
    error = std::string("damaged or unsupported JPEG 2000 image (") + (message.empty() ? what : message.c_str()) + ")";
    return std::nullopt;
  };
  if (!opj_setup_decoder(codec.get(), &parameters)) return fail("decoder set-up failed");
  opj_image_t* raw = nullptr;
  if (!opj_read_header(stream.get(), codec.get(), &raw)) {
    opj_image_destroy(raw);
    return fail("unreadable header");
  }
  std::unique_ptr<opj_image_t, ImageFreer> picture(raw);
  if (picture->numcomps == 0) return fail("no components");
  const opj_image_comp_t& first = picture->comps[0];
  // Before decoding, the first component's sides are capped at one past the side limit. The int
  // cast then cannot overflow, yet the check still fails: a width of 3,000,000,000 becomes 16,385
  // under the default limit.
  if (!imagesizeok(static_cast<int>(std::min<OPJ_UINT32>(first.w, static_cast<OPJ_UINT32>(sidelimit()) + 1)),
              static_cast<int>(std::min<OPJ_UINT32>(first.h, static_cast<OPJ_UINT32>(sidelimit()) + 1)), error))
    return std::nullopt;
  if (!opj_decode(codec.get(), stream.get(), picture.get()) || !opj_end_decompress(codec.get(), stream.get()))
    return fail("undecodable data");
  // The output takes its size from the first component, and the other components are sampled onto
  // it.
  const int width = static_cast<int>(picture->comps[0].w), height = static_cast<int>(picture->comps[0].h);
  const unsigned count = picture->numcomps;
  // sample reads every component, so each one must have data and a nonzero size.
  for (unsigned i = 0; i < count; ++i)
    if (!picture->comps[i].data || picture->comps[i].w == 0 || picture->comps[i].h == 0)
      return fail("a component has no data");
  if (picture->color_space == OPJ_CLRSPC_CMYK || picture->color_space == OPJ_CLRSPC_EYCC) {
    error = "JPEG 2000 images in CMYK or e-YCC colours are not supported";
    return std::nullopt;
  }
  // Three or more components are colour and fewer are grey. Alpha is component 3 of a colour image
  // or component 1 of a grey one, when present; components past these are ignored.
  const bool colour = count >= 3;
  const bool ycc = colour && picture->color_space == OPJ_CLRSPC_SYCC;
  const int alpha = colour ? (count >= 4 ? 3 : -1) : (count >= 2 ? 1 : -1);

  Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  std::uint8_t* out = image.pixels.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, out += 4) {
      const std::uint8_t a = sample(picture->comps[0], x, y, width, height);
      if (!colour) {
        out[0] = out[1] = out[2] = a;
      } else if (ycc) {
        const double luma = a;
        // Chroma is centred on 128 before conversion to RGB.
        const double cb = sample(picture->comps[1], x, y, width, height) - 128.0;
        const double cr = sample(picture->comps[2], x, y, width, height) - 128.0;
        out[0] = clampbyte(luma + 1.402 * cr);
        out[1] = clampbyte(luma - 0.344136 * cb - 0.714136 * cr);
        out[2] = clampbyte(luma + 1.772 * cb);
      } else {
        out[0] = a;
        out[1] = sample(picture->comps[1], x, y, width, height);
        out[2] = sample(picture->comps[2], x, y, width, height);
      }
      // With no alpha component every pixel is opaque.
      out[3] = alpha < 0 ? 255 : sample(picture->comps[alpha], x, y, width, height);
    }
  }
  return image;
}

std::optional<Image> decode(Bytes d, const Format& f, std::string& error) {
  const std::string_view name = f.name;
  // PNG and JPEG go to their own decoders, the one non-FFmpeg entry left (TIFF) goes to SDL_image,
  // and the rest go to FFmpeg.
  if (name == "PNG") return decodepng(d, error);
  if (name == "JPEG") return decodejpeg(d, error);
  if (!f.ffmpeg) return decodetiff(d, error);
  // A game whose pictures need FFmpeg goes on needing it: the module stays.
  const std::shared_ptr<const FfmpegModule> ffmpeg = ffmpegmodule(error, true);
  if (!ffmpeg) {
    // The module's reason stays in the message, after the format's name.
    error = std::string(f.name) + " images cannot be read: " + error;
    return std::nullopt;
  }
  // imagesizeok is handed to the module along with the format's name.
  return ffmpeg->decodeimage(d, f.name, imagesizeok, error);
}

}  // namespace

bool imagesizeok(int width, int height, std::string& error) {
  // The checks run in order: no pixels, then a side over the limit, then the pixel count. Under
  // the default limits 20000 x 10 fails on its side, while 10000 x 10000 passes the sides but its
  // 100,000,000 pixels exceed 67,108,864.
  if (width <= 0 || height <= 0) {
    error = "the image has no pixels";
    return false;
  }
  if (width > sidelimit() || height > sidelimit()) {
    error = toolong();
    return false;
  }
  // The product is taken in 64 bits because two int sides can overflow int.
  if (static_cast<std::int64_t>(width) * height > pixellimit()) {
    error = toomanypixels();
    return false;
  }
  return true;
}

// A limit below 1 becomes 1.
void setmaximageside(int side) { sidelimit() = std::max(side, 1); }
int maximageside() { return sidelimit(); }
void setmaxpixels(std::int64_t pixels) { pixellimit() = std::max<std::int64_t>(pixels, 1); }
std::int64_t maxpixels() { return pixellimit(); }

std::string imageformat(Bytes data) {
  // JPEG 2000 is told by its own signatures first, then SDL_image's checks are tried.
  if (isjp2(data) || isj2k(data)) return "JPEG 2000";
  if (const Format* f = knownformat(data)) return f->name;
  // TGA is named only when the data is none of the formats recognised as unsupported, since a file
  // with no signature may pass looksliketga.
  if (!unreadableformat(data) && looksliketga(data)) return "TGA";
  return {};
}

std::optional<Image> decodeimage(Bytes data, std::string& error) {
  error.clear();
  // openmemory casts the size to int, so larger data is refused here.
  if (data.size() > static_cast<std::size_t>(SDL_MAX_SINT32)) {
    error = "the file is too large for an image";
    return std::nullopt;
  }
  // The sides first: header fields of 32 bits overflow when multiplied.
  if (const auto [w, h] = headersize(data); w > sidelimit() || h > sidelimit()) {
    error = toolong();
    return std::nullopt;
  } else if (w * h > pixellimit()) {
    error = toomanypixels();
    return std::nullopt;
  }
  // Detection runs in the same order as in imageformat: JPEG 2000, SDL_image's checks, formats
  // named as unsupported, then TGA.
  if (isjp2(data)) return decodejpeg2000(data, true, error);
  if (isj2k(data)) return decodejpeg2000(data, false, error);
  if (const Format* f = knownformat(data)) return decode(data, *f, error);
  if (const char* name = unreadableformat(data)) {
    error = std::string(name) + " images are not supported";
    return std::nullopt;
  }
  if (looksliketga(data)) return decode(data, tga, error);
  // Empty data gets its own message.
  error = data.empty() ? "the file is empty" : "not an image in a format the player reads";
  return std::nullopt;
}

std::optional<Image> loadimage(const std::string& path, std::string& error, std::vector<std::uint8_t>* keep) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot open the file";
    return std::nullopt;
  }
  // The whole file is read into memory before decoding starts.
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) {
    error = path + ": cannot read the file";
    return std::nullopt;
  }
  std::optional<Image> image = decodeimage(bytes, error);
  // On failure the file's path is put before the decoder's error.
  if (!image) error = path + ": " + error;
  // The bytes move to keep only after decoding succeeds, because decodeimage reads them through a
  // span while it runs.
  if (image && keep) *keep = std::move(bytes);
  return image;
}

}  // namespace qv
