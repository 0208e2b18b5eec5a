// Moving shapes (type 17) and animations (type 18): a state of a picture, a
// shape and a label, like a word lamp, in a rectangle that PLC data moves. A
// moving shape moves by offsets from its home place, taken directly or scaled
// from an input range; an animation jumps to one of the points of a point
// list. Moving erases the old place and marks the union of both places dirty.
#pragma once

#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

INT MovingShapeHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT AnimationHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
// Puts the handlers, the moving shape's window-open set-up and the arrival fields into the tables.
void InstallMovingShapes();
