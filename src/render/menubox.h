// The built-in menu: its box with the save slots, buttons and text settings,
// and the "Really?" confirmation box.
#pragma once

namespace qv {

void drawconfirmbox();
void drawbuiltinmenu();

}  // namespace qv
