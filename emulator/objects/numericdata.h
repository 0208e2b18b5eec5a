// The numeric data display (type 14): a PLC value of one, two or four words
// shown as text in a rectangle, by its number format; no frame, no input.
#pragma once

#include <cstddef>

#include "emulator/objects/numberformat.h"
#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

struct NumericDataRecord {
  ObjectRecord head;
  ObjectRect rect;
  PlcAddressRef address;   // bits 0-6 of the qualifier: word count; bit 7: BCD
  NumberFormat format;
  BYTE bDataValid;         // 1 once a value was taken over
  BYTE aArrival[8];        // written by the data arrival
  BYTE aValue[8];
  char szText[kNumberTextSize];
  char szMask[kNumberTextSize];
};

INT NumericDataHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
// Puts the handler, the window opener's set-up and the arrival fields into the tables.
void InstallNumericData();

// The converter lays the image fields in this order (objectconverters.cpp).
static_assert(offsetof(NumericDataRecord, format) == 32 && offsetof(NumericDataRecord, format.nInputLow) == 40);
