// The run-time record of one object of an open window, carved from the
// window's pool and zero-filled by the window opener. Every record starts with
// this head; the converter of the record's type then lays the fields it loads
// from the image one after the other, each at its natural alignment (a
// rectangle as four INT, a PLC address as a PlcAddressRef), so a type's own
// record struct begins with those fields in that order and keeps its run-time
// fields after them.
#pragma once

#include "platform/base/types.h"

struct ObjectRecord {
  WORD wType = 0;      // the internal type, stored before the converter runs
  BYTE bVariant = 0;   // set by the opener: kVariantEvent or kVariantAlarmBar
  BYTE bSpare = 0;
};

// The bounding rectangle in window pixels, inclusive.
struct ObjectRect {
  INT nLeft = 0;
  INT nTop = 0;
  INT nRight = 0;
  INT nBottom = 0;
};

// A PLC address as the kernel keeps it. The image stores device type,
// qualifier and address; the station is split off the address later by the
// poll registration.
struct PlcAddressRef {
  BYTE bDeviceType = 0;
  DWORD dwAddress = 0;
  BYTE bQualifier = 0;
  BYTE bFlag = 0;      // left zero by the converter; the type may use it
  WORD wStation = 0;
};

// ObjectRecord::bVariant: an event display ("ED") or event log ("EL") record;
// an alarm bar ("AB"), which runs as an alarm display without an address.
inline constexpr BYTE kVariantEvent = 1;
inline constexpr BYTE kVariantAlarmBar = 2;

inline constexpr DWORD kObjectRecordHeadSize = sizeof(ObjectRecord);
