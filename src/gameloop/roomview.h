// Per-tick room view: lights and alphas, view slide and shake, object movement, the room
// transition, scrolling, camera and character images.
#pragma once

namespace qv {

// Lights of characters, the room and its objects, and object alphas move toward their targets.
void lightandalphafades();
// The view slide runs out.
void viewslide();
// The screen shake flips its offsets and fades out.
void screenshake();
// Placed objects move toward their targets.
void roomobjectmovement();
// Loads the room of the controlled character when it is elsewhere.
void followcontrolledcharacter();
// Fade-in with the room's enter and loop blocks, fade-out and the empty screen.
void roomtransition();
// The views of the room and the panel rooms scroll toward their targets.
void roomscrolling();
// The view follows the controlled character.
void camerafollow();
// Images of the characters in the room are extracted and registered, and released after they left.
void characterimages();

}  // namespace qv
