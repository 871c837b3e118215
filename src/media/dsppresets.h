// The game's effect presets (mv.dsps) applied to the engine's effects.
#pragma once

#include <string>

#include "gamedata/basetypes.h"
#include "gamedata/records.h"
#include "platform/audio.h"

namespace qv {

// The engine's effect kind for preset kind 1..5 (freeverb, echo, chorus,
// distortion, phaser); 0 for any other.
int effecttypeof(int typ);

// The preset a command's effect field names: empty (or "dontwait", a speech
// flag in that place) the default preset, "off" none (0), else the first slot
// whose name matches in any case, and the default when none does.
int presetnamed(const std::string& field);

// Copies preset `slot`'s values into the effect `fx`; the fields a kind does
// not take keep what the effect had. Nothing happens for handle 0, a slot
// outside 1..25, or an effect of another kind than the preset's.
void applydsp(audio::Handle fx, int slot);

// The effect setting of the sound and speech commands: the channel's effect
// `fx` is removed, then preset `preset` (0 = none) set and applied.
void setchanneleffect(audio::Handle stream, Cardinal& fx, int preset);

// The same for a walk sound, which takes only reverb, echo and chorus presets.
void setwalksoundeffect(Rroomchar& rc, int preset);

}  // namespace qv
