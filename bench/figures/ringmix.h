// Every ring channel playing at once (40 effects, 20 voices, 10 looping
// sounds), each a looping two-second tone at half the mixing rate with one of
// five presets' effects (reverb, echo, chorus, distortion, phaser), on the
// engine's buffer output. Shared by the mixing figure and the audio benchmark.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gamedata/mainvars.h"
#include "media/dsppresets.h"
#include "media/soundrings.h"
#include "platform/audio.h"

#include "../../tests/support/scratchfolder.h"

namespace qv::bench {

class RingMix {
 public:
  RingMix() {
    resetmainvars();
    mv.temppath = dir_.path();
    writetone(dir_.file("tone.wav"));
    mv.soundpool.name[0] = "tone";
    mv.soundpool.endung[0] = "wav";
    mv.soundcount = 1;
    for (int k = 1; k <= 5; ++k) {
      mv.dsps[k].typ = k;
      auto& w = mv.dsps[k].werte;
      w[1] = 0.5f, w[2] = 0.5f, w[3] = 0.7f, w[4] = 0.5f, w[5] = 1.0f;        // reverb
      w[7] = 1.0f, w[8] = 0.4f, w[9] = 0.4f, w[10] = 0.3f;                    // echo
      w[13] = 1.0f, w[14] = 0.5f, w[15] = 0.3f, w[16] = 1.0f, w[17] = 15.0f;  // chorus
      w[19] = 0.2f, w[20] = 0.8f, w[21] = 0.0f, w[22] = 0.8f, w[23] = 2.0f;   // distortion
      w[25] = 1.0f, w[26] = 0.8f, w[27] = 0.4f, w[28] = 0.5f, w[29] = 3.0f;   // phaser
    }
    if (!audio::init(audio::Output::buffer)) return;
    auto start = [](Cardinal stream, Cardinal decode, Cardinal& fx, int preset) {
      audio::channelflags(decode, audio::loop, audio::loop);
      setchanneleffect(stream, fx, preset);
      audio::channelplay(stream, true);
    };
    for (int i = 1; i <= 40; ++i) {
      int slot = loadsound("tone", -1);
      start(mv.soundstreams[slot], mv.sounddecodes[slot], mv.soundfx[slot], 1 + i % 5);
    }
    for (int i = 1; i <= 20; ++i) {
      int slot = loadsound("tone", 0);
      start(mv.speechstreams[slot], mv.speechdecodes[slot], mv.speechfx[slot], 1 + i % 5);
    }
    for (int i = 1; i <= 10; ++i) {
      int slot = loadsound("tone", 30);
      start(mv.loopstreams[slot], mv.loopdecodes[slot], mv.loopfx[slot], 1 + i % 5);
    }
    ok_ = mv.loopstreams[10] != 0;
  }
  ~RingMix() {
    audio::shutdown();
  }
  RingMix(const RingMix&) = delete;
  RingMix& operator=(const RingMix&) = delete;
  bool ok() const { return ok_; }

 private:
  // Two seconds of a 16-bit mono 22050 Hz tone as a WAV file.
  static void writetone(const std::string& path) {
    const std::uint32_t rate = 22050, frames = rate * 2;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f << "RIFF";
    u32(36 + frames * 2);
    f << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    f << "data";
    u32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
      u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.0855))));
  }
  test::ScratchFolder dir_;
  bool ok_ = false;
};

}  // namespace qv::bench
