// The three rings of sound channels (effects 40, speech 20, looping 10): each
// slot a decode channel over a sound file feeding a playback stream, which
// appends 8.0 seconds of silence after the file's end before it ends.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio.h"

namespace qv {

// Which ring a stream belongs to, handed to its procedure as user data.
enum class SoundRing { effects = 1, speech = 2, looping = 3 };

// Loads `sound` from the sound catalogue into a ring, without playing it,
// extracting its file from data/sfx.dat into the work folder on first use:
// speaknum -1 the effects ring, 0..20 the speech ring, above 20 the looping
// ring. Returns the slot loaded, or 0 when no ring slot was touched (not in
// the catalogue, no file, or another speaknum). A file that cannot be decoded
// leaves the chosen slot empty (handles 0) with a message.
int loadsound(const std::string& sound, int speaknum);

// The procedure of the ring streams: copies the decode channel's data; once
// that has ended, silence from the stream's padding, then the end flag. The
// looping ring drops the data of the read that found the end.
std::uint32_t soundstreamproc(audio::Handle stream, void* buffer, std::uint32_t length,
                              void* user);

// The procedure's work for any stream with a feed; `dropfinalread` drops the
// data of the read that found the end, as the looping ring and the walk
// sounds do.
std::uint32_t padfromfeed(audio::Handle stream, void* buffer, std::uint32_t length,
                          bool dropfinalread);

// 8.0 seconds of the stream's format in bytes; the padding each (re)start gets.
std::int64_t silencebytes(audio::Handle stream);
void resetpadding(audio::Handle stream);

}  // namespace qv
