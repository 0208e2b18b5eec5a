// PLC control objects (type 30, "RC"): window 0 objects without a picture
// through which the PLC drives the panel. A trigger word or bit, read through
// the poll lists, changes the base window (writing the shown number back),
// switches the backlight, prints the base window or a given window, moves up
// to 32 words between the PLC and the recipe or local memory, or runs a
// macro; a listener object writes the number of every new base window.
#pragma once

#include "emulator/objects/macrointerpreter.h"
#include "emulator/objects/objectrecord.h"
#include "emulator/objects/plcobjectrecords.h"
#include "platform/base/types.h"

// Control types.
enum PlcControlKind : BYTE {
  kControlChangeWindow = 0,
  kControlBacklight = 1,
  kControlHardCopy = 2,
  kControlReport = 3,
  kControlBacklightWriteBack = 4,
  kControlBaseListener = 5,
  kControlGeneral = 6,
  kControlMacro = 7,
};

// The event SetBaseWindow posts to the listener.
inline constexpr INT kEventBaseWindowChanged = 81;

// Words of a general control's transfer, and of its trigger block.
inline constexpr INT kGeneralTransferWords = 32;
inline constexpr INT kTriggerBlockWords = 4;

// Run-time record: the converter's fields (trigger word, trigger bit, control
// type, macro id), then the control's own.
struct PlcControlRecord {
  ObjectRecord head;
  PlcAddressRef word;        // bits 0-6 of the qualifier: word count; bit 7 BCD
  PlcAddressRef bit;         // the trigger bit of types 1, 2, 4 and 7
  BYTE bControlType;
  BYTE bMacroId;
  BYTE bTriggerSeen;         // the data arrival's valid flag
  BYTE bTriggerBit;          // the bit as last read
  BYTE bTransferLength;      // bytes of the trigger block the data arrival converts
  BYTE bBusy;
  BYTE bRefused;             // report printout: the window was open already
  BYTE bRetryPending;        // change window: a refused change waits for its timer
  INT nPrintedBase;          // the window being printed: the base window (type 2), the one named (type 3)
  INT nTarget;               // types 0 and 3: the word read + local word 9055
  SHORT asBlock[kTriggerBlockWords];   // the trigger block as read (converted)
  SHORT sWriteValue;         // the value written back
  SHORT sSavedCommand;       // general control: the command under way
  INT nMemoryAddress;        // general control: the memory word of the transfer
  INT nCount;                // general control: words of the transfer
  WORD* pwBuffer;            // general control: kGeneralTransferWords words from pool 1
  ObjectWriteRequest request;
  MacroControl macro;
};

INT PlcControlHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT GeneralPlcControl(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
void InstallPlcControl();
