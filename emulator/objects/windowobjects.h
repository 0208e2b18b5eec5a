// Indirect windows (type 19, "WP"): show the window whose number a PLC word
// holds, replaced when the word changes, removed below 10. Direct windows
// (type 20, "WC"): show one fixed window while a PLC bit is 1. Either way the
// window opens as a pop-up child of the object's window over the object's
// rectangle, in a free pop-up pool slot.
#pragma once

#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

struct IndirectWindowRecord {
  ObjectRecord head;
  ObjectRect rect;
  PlcAddressRef address;
  BYTE bShown;         // a window opened here is up; the data arrival compares only while set
  INT nCurrent;        // the window shown, -1 none
  WORD wValue;         // the last PLC word
  SHORT sRequested;
  signed char cDepth;
};

struct DirectWindowRecord {
  ObjectRecord head;
  ObjectRect rect;
  PlcAddressRef address;
  WORD wWindow;        // the window to show
  BYTE bShown;
  BYTE bCacheBit;      // the bit the data arrival stored
  WORD wBit;           // 0xFFFF until the first read
  signed char cDepth;
  BYTE bOpened;        // the window shown was opened here
};

INT IndirectWindowHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT DirectWindowHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
void InstallWindowObjects();
