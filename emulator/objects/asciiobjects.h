// The ASCII objects: text held in consecutive PLC words, two characters a
// word. The ASCII data display (type 16) shows it; the ASCII input (types 15
// and 46) shows it in a frame, takes the entry focus when touched, is edited
// calculator-style from the key codes the function keys pass it and writes
// the whole text back on Enter.
#pragma once

#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

INT AsciiInputHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT AsciiInputExtendHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT AsciiDataHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
void InstallAsciiObjects();
