// The run-time records of the objects that show and write PLC bits and
// words: bit and word lamps, set bit and set word, toggle and multistate
// switches. Each record begins with the fields its converter loads from the
// image record, in the converter's order (objectconverters.cpp), and keeps its
// run-time fields after them. The data arrival finds each address's value
// fields through ObjectArrivalFieldsTable; a value cached there is what the
// handler reads when the drawing event comes.
#pragma once

#include <cstddef>

#include "emulator/kernel/plcrequest.h"
#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

// A state-showing object's three pictures; 0xFFFF draws nothing.
struct StatePictureIds {
  WORD wShape = 0xFFFF;
  WORD wPicture = 0xFFFF;
  WORD wLabel = 0xFFFF;
};

// "BL", "WL" and "SB": image bytes 14 and 15, then shape, picture and label.
struct LampImageFields {
  ObjectRecord head;
  ObjectRect rect;
  PlcAddressRef address;
  BYTE bMode;          // bit lamp: blink mode; word lamp: spare; set bit: mode
  BYTE bByte15;        // bit lamp: blink period; word lamp: state count; set bit: period
  StatePictureIds ids;
};

struct BitLampRecord : LampImageFields {
  BYTE bDrawn;
  BYTE bBlinking;
  BYTE bArrived;       // a value arrived since the window opened or the link came back
  BYTE bCacheBit;      // the bit the data arrival stored
  SHORT sBitValue;     // -1 until the first bit, and after a link reset of a blinking lamp
  SHORT sPhase;        // 0 lit, 1 blank
  INT nShownState;     // 0, 1, or -1 for the blank phase
};

// The word lamp's valid flag is its address field's flag byte.
struct WordLampRecord : LampImageFields {
  SHORT sPlcValue;     // -1 until the first word
  SHORT sShownState;
};

// A write request an object keeps ready, with the one address node that names
// the object as its owner, and the read range and node of the same address
// that a completed write also updates.
struct ObjectWriteRequest {
  PlcRequest stRequest;
  PollAddressNode stNode;
  PlcRequest* pReadRange;
  PollAddressNode* pReadNode;
};

struct SetBitRecord : LampImageFields {
  BYTE bWriteState;          // 0 not read yet, 1 idle, 2 a touch write in flight
  BYTE bArrived;
  BYTE bCacheBit;
  signed char cReleaseCount; // momentary releases whose write-back is awaited
  WORD wCurrent;             // 0xFFFF until read
  signed char cWaitCount;    // OE_WRITE_PENDING messages posted and not yet received
  signed char cDrawn;        // 0 released picture, 1 pressed
  BYTE bOpenWrite;           // modes 4 and 5: 0 none, 1 written, 2 waiting for the first read
  INT nQueuedTouches;
  ObjectWriteRequest write;
};

// "SW": the address field's flag byte is the write state.
struct SetWordRecord {
  ObjectRecord head;
  ObjectRect rect;
  PlcAddressRef address;
  BYTE bMode;
  BYTE bPeriod;              // the whole image byte 15
  BYTE bJogDelay;            // its low nibble
  BYTE bJogSpeed;            // its high nibble
  SHORT sConstant;           // C: constant, step or lower bound
  SHORT sLimit;              // L: limit or upper bound
  StatePictureIds ids;
  SHORT sCurrent;            // -1 until read
  signed char cDrawn;
  BYTE bOpenWrite;           // mode 5
  BYTE bBounceDown;
  signed char cTouchSequence;
  signed char cWaitFlag;
  BYTE bArrived;
  SHORT sQueuedTouches;
  ObjectWriteRequest write;
};

// "TS" and "MS": read address, write address, mode, byte 21, pictures.
struct SwitchImageFields {
  ObjectRecord head;
  ObjectRect rect;
  PlcAddressRef read;
  PlcAddressRef write;
  BYTE bMode;
  BYTE bByte21;              // toggle: spare; multistate: state count
  StatePictureIds ids;
};

struct ToggleSwitchRecord : SwitchImageFields {
  BYTE bDrawn;
  BYTE bReadArrived;
  BYTE bReadCache;
  BYTE bWriteState;          // 0 not ready, 1 ready, 2 a write in flight
  BYTE bWriteArrived;
  BYTE bWriteCache;
  BYTE bReleasePending;
  SHORT sReadBit;            // -1 until read
  SHORT sWriteBack;          // -1 until read
  INT nPendingTouches;
  ObjectWriteRequest writeRequest;
};

// The read valid flag is the read address's flag byte, the write state the
// write address's.
struct MultiStatusRecord : SwitchImageFields {
  SHORT sReadValue;          // -1 until read
  SHORT sWriteBack;          // -1 until read
  SHORT sPendingTouches;
  BYTE bWriteArrived;
  ObjectWriteRequest writeRequest;
};

// Where the converters put these fields.
static_assert(offsetof(LampImageFields, address) == kObjectRecordHeadSize + sizeof(ObjectRect));
static_assert(offsetof(LampImageFields, bMode) == 32 && offsetof(LampImageFields, ids) == 34);
static_assert(offsetof(SetWordRecord, sConstant) == 36 && offsetof(SetWordRecord, ids) == 40);
static_assert(offsetof(SwitchImageFields, write) == 32 && offsetof(SwitchImageFields, bMode) == 44);
static_assert(offsetof(SwitchImageFields, ids) == 46);
