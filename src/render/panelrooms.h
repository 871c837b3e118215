// The panel rooms drawn over the world: the sub room, the task bar, the
// anywhere room and the coin interface, each with its objects, inventory and
// bound text lines.
#pragma once

namespace qv {

// Each draws its room when it is open and shown; nothing for a room outside the table.
void drawsubroom();
void drawtaskbar();
void drawanyroom();
void drawcoinroom();

}  // namespace qv
