// The run-time records of the objects that show PLC values as graphics:
// moving shapes and animations, bar graphs and meters, the trend and XY plot
// samplers with their displays, alarm scan entries and the alarm and event
// displays. Each record begins with the fields its converter loads from the
// image record, in the converter's order (objectconverters.cpp), and keeps its
// run-time fields after them. The valid flag of an object's first address is
// the flag byte of that address field.
#pragma once

#include <cstddef>

#include "emulator/kernel/alarmhistory.h"
#include "emulator/kernel/plcrequest.h"
#include "emulator/objects/objectrecord.h"
#include "emulator/objects/plcobjectrecords.h"
#include "platform/base/types.h"

// ---- Moving shape and animation ------------------------------------------------

struct MovingShapeRecord {
  ObjectRecord head;
  ObjectRect rect;            // the current place
  PlcAddressRef address;
  BYTE bMode;                 // 0 to 6
  signed char cStates;
  SHORT sInputMin;
  SHORT sInputMax;
  SHORT sPositionMin;
  SHORT sPositionMax;
  StatePictureIds ids;
  ObjectRect home;            // the place the editor gave it
  SHORT asData[3];            // state, first offset, second offset
};

struct AnimationRecord {
  ObjectRecord head;
  ObjectRect rect;
  PlcAddressRef address;
  WORD wPositionList;         // point-list resource item
  BYTE bStates;
  BYTE bSpare;
  StatePictureIds ids;
  SHORT asData[2];            // state, position index
  BYTE bHidden;               // its last position index lay outside the list
};

// ---- Bar graph and meter -------------------------------------------------------

struct BarGraphRecord {
  ObjectRecord head;
  ObjectRect rect;
  PlcAddressRef address;
  BYTE bOptions;              // bits 0-1 direction, bit 2 constant limits
  BYTE bBarColour;
  BYTE bBackColour;
  BYTE bFrameColour;
  BYTE bAlarmColour;
  SHORT sLowLimit;
  SHORT sHighLimit;
  SHORT sMinimum;
  SHORT sMaximum;
  WORD wShape;
  WORD wPicture;
  SHORT asData[3];            // value, low limit, high limit as received
  SHORT asShown[3];
};

struct MeterRecord {
  ObjectRecord head;
  ObjectRect rect;
  PlcAddressRef address;
  SHORT sStyle;               // 0 to 7
  BYTE bNeedleColour;
  BYTE bSpareColour;
  SHORT sMinimum;
  SHORT sMaximum;
  BYTE bNeedleWidth;
  BYTE bHubRadius;
  SHORT sData;
  SHORT sShown;
};

// ---- Trend and XY plot -------------------------------------------------------

// The sampling object of window 1 (types 22 and 47). The trigger address's
// flag byte is the trigger-received flag.
struct SamplerRecord {
  ObjectRecord head;
  PlcAddressRef channels;     // word count in bits 0-6, BCD in bit 7
  PlcAddressRef trigger;
  WORD wPeriod;
  BYTE bMode;                 // low four bits 0 continuous, 1 trigger; bit 4 clear on trigger
  BYTE bPages;
  BYTE bXStep;
  BYTE bPerScreen;            // P
  BYTE bChannelCount;
  BYTE bAssociated;
  BYTE bFillState;
  BYTE bTriggerCache;         // the trigger bit as the data arrival stored it
  SHORT sTriggerBit;
  INT nLength;                // L
  INT nScrolled;
  INT nDisplayWindow;
  INT nDisplayIndex;
  INT nStored;                // S
  INT nWriteIndex;            // W
  SHORT* pLastValues;
  SHORT* pSamples;
  PlcRequest stRead;
  PollAddressNode stReadNode;
};

// Trend display (23) and XY plot display (48).
struct PlotDisplayRecord {
  ObjectRecord head;
  ObjectRect rect;
  PlcAddressRef offset;       // the offset word (trigger mode)
  INT nSamplerWindow;         // 1
  BYTE bSamplerIndex;
  BYTE bOptions;              // trend: bit 0 right-aligned in trigger mode
  WORD wChannelTable;
  SHORT sOffsetWord;
  PlcAddressRef* pTrigger;
  SamplerRecord* pSampler;
};

static_assert(offsetof(MovingShapeRecord, bMode) == 32 && offsetof(MovingShapeRecord, ids) == 42);
static_assert(offsetof(AnimationRecord, wPositionList) == 32 && offsetof(AnimationRecord, ids) == 36);
static_assert(offsetof(BarGraphRecord, sLowLimit) == 38 && offsetof(BarGraphRecord, wPicture) == 48);
static_assert(offsetof(MeterRecord, sStyle) == 32 && offsetof(MeterRecord, sMaximum) == 38);
static_assert(offsetof(SamplerRecord, trigger) == 16 && offsetof(SamplerRecord, wPeriod) == 28 &&
              offsetof(SamplerRecord, bPerScreen) == 33);
static_assert(offsetof(PlotDisplayRecord, nSamplerWindow) == 32 && offsetof(PlotDisplayRecord, wChannelTable) == 38);
static_assert(offsetof(AlarmScanRecord, wTextItem) == 18 && offsetof(AlarmScanRecord, wEventCode) == 22);
