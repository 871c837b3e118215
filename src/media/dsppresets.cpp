// Preset values by position: six groups of six, group k for effect kind k.
#include "media/dsppresets.h"

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/textfields.h"

namespace qv {

// Maps a preset's typ 1 to 5 to the mixer's effect kind; any other typ gives 0, no effect.
int effecttypeof(int typ) {
  switch (typ) {
    case 1: return audio::fxfreeverb;
    case 2: return audio::fxecho;
    case 3: return audio::fxchorus;
    case 4: return audio::fxdistortion;
    case 5: return audio::fxphaser;
    default: return 0;
  }
}

void applydsp(audio::Handle fx, int slot) {
  // A slot outside the table's range changes nothing.
  if (!decltype(mv.dsps)::valid(slot)) return;
  const Rdsp& p = mv.dsps[slot];
  auto params = audio::fxgetparameters(fx);
  // When the mixer gives no parameters for fx, nothing is set.
  if (!params) return;
  // Kind k's values start at position 6(k−1)+1: reverb 1–5, echo 7–10, chorus 13–17, distortion
  // 19–23, phaser 25–29.
  const auto& w = p.werte;
  // The effect's parameter set can be of another kind than the preset's typ; then nothing is
  // written back.
  bool kindmatches = true;
  switch (p.typ) {
    case 1:
      if (auto* r = std::get_if<audio::FreeverbParams>(&*params)) {
        r->fDryMix = w[1], r->fWetMix = w[2], r->fRoomSize = w[3], r->fDamp = w[4];
        r->fWidth = w[5];
      } else {
        kindmatches = false;
      }
      break;
    case 2:
      if (auto* r = std::get_if<audio::EchoParams>(&*params)) {
        r->fDryMix = w[7], r->fWetMix = w[8], r->fFeedback = w[9], r->fDelay = w[10];
      } else {
        kindmatches = false;
      }
      break;
    case 3:
      if (auto* r = std::get_if<audio::ChorusParams>(&*params)) {
        r->fDryMix = w[13], r->fWetMix = w[14], r->fFeedback = w[15], r->fMinSweep = w[16];
        r->fMaxSweep = w[17];
        r->fRate = w[17];  // the rate follows the longest sweep
      } else {
        kindmatches = false;
      }
      break;
    case 4:
      if (auto* r = std::get_if<audio::DistortionParams>(&*params)) {
        r->fDryMix = w[19], r->fWetMix = w[20], r->fFeedback = w[21], r->fVolume = w[22];
        r->fDrive = w[23];
      } else {
        kindmatches = false;
      }
      break;
    case 5:
      if (auto* r = std::get_if<audio::PhaserParams>(&*params)) {
        r->fDryMix = w[25], r->fWetMix = w[26], r->fFeedback = w[27], r->fRate = w[28];
        r->fRange = w[29];
      } else {
        kindmatches = false;
      }
      break;
    // Any other typ leaves the effect as it is.
    default: return;
  }
  if (kindmatches) audio::fxsetparameters(fx, *params);
}

int presetnamed(const std::string& field) {
  const std::string name = lowercase(field);
  // The name is compared after lowercasing; empty, "dontwait" and unknown names (dsppreset gives
  // -1) take the default preset, and "off" means no effect.
  if (name.empty() || name == "dontwait") return mv.defaultdsp;
  if (name == "off") return 0;
  const int preset = dsppreset(name);
  return preset != -1 ? preset : mv.defaultdsp;
}

void setchanneleffect(audio::Handle stream, Cardinal& fx, int preset) {
  // The old effect is removed first, so this call leaves at most one on the channel, and fx is 0
  // when preset is 0 or out of range.
  if (fx != 0) {
    audio::channelremovefx(stream, fx);
    fx = 0;
  }
  if (preset == 0 || !decltype(mv.dsps)::valid(preset)) return;
  // A typ without a mixer kind leaves fx at 0.
  if (int type = effecttypeof(mv.dsps[preset].typ)) fx = audio::channelsetfx(stream, type, 0);
  applydsp(fx, preset);
}

// The same steps as setchanneleffect, for a walk sound, whose effect handle lives in the room
// character.
void setwalksoundeffect(Rroomchar& rc, int preset) {
  if (rc.walksound_dsp != 0) {
    audio::channelremovefx(rc.walksound, rc.walksound_dsp);
    rc.walksound_dsp = 0;
  }
  if (preset == 0 || !decltype(mv.dsps)::valid(preset)) return;
  int typ = mv.dsps[preset].typ;
  // Only reverb, echo and chorus (typ 1 to 3) go on walk sounds; any other typ leaves no effect.
  if (typ < 1 || typ > 3) return;  // no distortion or phaser on walk sounds
  rc.walksound_dsp = audio::channelsetfx(rc.walksound, effecttypeof(typ), 0);
  applydsp(rc.walksound_dsp, preset);
}

}  // namespace qv
