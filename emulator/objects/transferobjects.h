// Objects that move blocks of words without the user typing them. A recipe
// transfer (type 27, "RP") is a button: a touch copies its block between the
// recipe memory (from the recipe index register, local word 9000, on) and a
// PLC address, in requests no longer than the link allows, one request per
// write-back; one recipe transfer runs at a time in the whole panel. A data
// transfer (type 32, "DF") has no picture: on its periodic timer it reads a
// block of words or a run of bits and writes it to another address.
#pragma once

#include "emulator/objects/objectrecord.h"
#include "emulator/objects/plcobjectrecords.h"
#include "platform/base/types.h"

// Local bits and words of the recipe transfer.
inline constexpr INT kLocalRecipeIndex = 9000;
inline constexpr INT kLocalRecipeToPlc = 9010;
inline constexpr INT kLocalRecipeFromPlc = 9011;
inline constexpr INT kLocalRecipeRunning = 9012;

// System messages of a data transfer longer than one request may carry.
inline constexpr INT kMessageWriteTooLong = 10027;
inline constexpr INT kMessageWordReadTooLong = 10032;
inline constexpr INT kMessageBitReadTooLong = 10033;

struct RecipeTransferRecord {
  ObjectRecord head;
  ObjectRect rect;
  PlcAddressRef address;
  BYTE bMode;               // 0 recipe memory to the PLC, 1 the PLC to recipe memory
  BYTE bByte15;
  SHORT sCount;             // words of the block
  StatePictureIds ids;
  signed char cDrawn;
  BYTE bRunning;            // this object's transfer runs
  INT nWritten;             // mode 0: words written
  INT nRead;                // mode 1: words stored so far
  INT nCurrent;             // mode 1: words of the read under way
  INT nStart;               // the recipe word the block starts at
  INT nTotal;               // words moved: the count, kept inside recipe memory
  WORD* pwBuffer;           // the count's words, from the window's pool
  ObjectWriteRequest request;
};

struct DataTransferRecord {
  ObjectRecord head;
  ObjectRect rect;          // none: the object has no picture
  PlcAddressRef source;     // qualifier: word count, or the first bit in bit mode
  PlcAddressRef destination;// qualifier: word count and BCD flag, or the first bit
  PlcAddressRef sourceCopy;
  PlcAddressRef destinationCopy;
  BYTE bMode;               // 0 bits, 1 words
  BYTE bBitCount;
  BYTE bPeriod;             // 100 ms ticks
  BYTE bByte15;
  BYTE bBusy;
  BYTE bBufferWords;        // words the buffer holds: the words one read brings
  WORD* pwBuffer;
  ObjectWriteRequest read;  // the one-shot read of the source
  ObjectWriteRequest write; // the write of the destination
};

INT RecipeTransferHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT DataTransferHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
void InstallTransferObjects();
