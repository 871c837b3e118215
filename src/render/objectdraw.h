// Drawing one placed object of a room: its current frame's images at the
// object's position, lit and offset by the kind of room it is in.
#pragma once

namespace qv {

// The kinds of room an object can be drawn in; each has its image category and
// its own colour and offsets.
enum class RoomKind { normal, taskbar, sub, anywhere, coin };

// Decided by comparing the room with the task bar, sub, anywhere and coin rooms.
RoomKind roomkind(int room);
// "roo", "tas", "sub", "any", "coi".
const char* imagecategory(RoomKind kind);

// Object slot `slot` of room `room`; nothing for a slot or room outside its table,
// a free slot, a state or frame outside the type's frames, or images not registered.
void drawobject(int slot, int room);

}  // namespace qv
