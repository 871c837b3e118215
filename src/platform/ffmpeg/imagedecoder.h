// The image formats FFmpeg decodes for us (see FfmpegModule::decodeimage).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/image.h"

namespace qv::ffmpeg {

std::optional<Image> decodeimage(std::span<const std::uint8_t> data, const char* format,
                                 bool (*sizeok)(int, int, std::string&), std::string& error);

}  // namespace qv::ffmpeg
