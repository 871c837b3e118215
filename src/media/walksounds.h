// The walk sounds of the room characters: a decode channel over the sound
// file feeding a stream that loops while the character walks and, once the
// character stands, fades out through 8.0 seconds of silence.
#pragma once

#include <cstdint>
#include <string>

#include "gamedata/records.h"
#include "platform/audio.h"

namespace qv {

// Opens the file at `path` as the character's walk sound, stopped: frees its
// previous stream, decode channel and effect first, and reads the format
// into mv.channelinfo. False, with a message and no stream, when the file
// cannot be decoded.
bool openwalksound(Rroomchar& rc, const std::string& path);

// The character starts walking: the sound loops from its start with fresh
// padding. It stops: the file is stopped and the stream pads and ends.
void startwalksound(Rroomchar& rc);
void stopwalksound(Rroomchar& rc);

std::uint32_t walksoundproc(audio::Handle stream, void* buffer, std::uint32_t length, void* user);

}  // namespace qv
