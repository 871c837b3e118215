// Drawing one live particle: the images of its object type's current frame,
// turned by the particle's angle about their centres, at screen pixels.
#pragma once

namespace qv {

// Particle slot 1..500; nothing for a slot, type, state or frame outside its table.
void drawparticle(int slot);

}  // namespace qv
