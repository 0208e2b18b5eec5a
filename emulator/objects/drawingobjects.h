// The drawing objects' handler (types 1 to 5, and the window attribute type
// 33, for which it draws nothing) and the scale drawer.
#pragma once

#include "emulator/kernel/kernelservices.h"
#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

INT DrawObjectHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
// Draws a scale record (type 5) in drawing mode 4 or 20; returns 1.
INT DrawScale(INT window, ObjectRecord* object, INT mode);
// Puts the handler into the handler table and the drawing's set-up into the
// window opener's table (the object handler table's init).
void InstallDrawingObjects();
