// Per-tick particles, screen effects and lightning bolts.
// Not built yet: each step below is still empty and does nothing.
#pragma once

namespace qv {

// Particles spawn, drift, move and are removed.
void particlesstep();
// Fog, white flash, noise, monitor, super8, bloom, heat, motion blur, drugged, underwater and zoom
// advance.
void screeneffectsstep();
// Lightning bolts jitter.
void lightningstep();

}  // namespace qv
