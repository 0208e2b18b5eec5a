// The routine arrays through which the emulator binds a PLC driver library
// (entry "LumoDrv_Entry") and the auxiliary driver library (entry
// "LumoAuxDrv_Entry"). The emulator fills the host block (pointers to its live
// values and its host routines) and calls the entry once; the entry fills the
// ten routine slots. Every slot is called with the address of the host block
// as its first argument.
//
// The records keep the slot order of the original 32-bit layout, one native
// pointer per slot: on a 64-bit build the offsets are twice the 32-bit ones.
// Drivers are built against this header; nothing else defines the layout.
// Header only, plain C++ and the base types, so a driver needs nothing more.
#pragma once

#include "platform/base/types.h"

struct DriverHostBlock;

// The ten slots a driver's entry fills.
struct DriverRoutines {
  void (*pfnInit)(DriverHostBlock* host) = nullptr;                       // at comm init
  INT (*pfnGetPortMode)(DriverHostBlock* host) = nullptr;                 // port mode 0-4
  INT (*pfnAttach)(DriverHostBlock* host) = nullptr;                      // 1 = attached
  INT (*pfnTimeoutHook)(DriverHostBlock* host) = nullptr;                 // each reply time-out
  void (*pfnNotify)(DriverHostBlock* host, INT event, LPARAM data) = nullptr;  // comm messages 10000-19999
  INT (*pfnGetBitWriteMode)(DriverHostBlock* host) = nullptr;
  void (*pfnWindowNotify)(DriverHostBlock* host, INT window, BYTE plcRanges) = nullptr;
  INT (*pfnSendRequest)(DriverHostBlock* host) = nullptr;                 // send the current request
  INT (*pfnReceiveReply)(DriverHostBlock* host, const BYTE* bytes, INT length) = nullptr;  // 1 = complete and good
  void (*pfnTick)(DriverHostBlock* host) = nullptr;                       // every 1 ms
};

// The host block's head, the same in both arrays.
struct DriverHostHead {
  LPARAM alDriverOwned[3] = {};        // three words owned by the driver
  INT* pnReadWordLimit = nullptr;      // 256 entries by device type
  INT* pnWriteWordLimit = nullptr;
  INT* pnByteWiseReceive = nullptr;
  INT* pnVariantFlag = nullptr;        // PLC: the port variant flag; auxiliary: its init flag
  BYTE* pbLineVariant = nullptr;       // the line variant byte of the panel's port set-up
  DWORD* pdwByteOrder = nullptr;       // PLC: the byte-order flag; auxiliary: its own byte-order word
  BYTE* pbModuleFlag = nullptr;        // a flag byte the kernel reads
  BYTE* pbNetworkRole = nullptr;
};

// Where the PLC array has the PLC type, field 19, five parameter words and the
// parameter block, the auxiliary array has field 19 and six parameter words.
struct PlcHostMiddle {
  WORD* pwPlcType = nullptr;           // system parameter u16 at 4
  INT* pnField19 = nullptr;            // field 19 of the current request
  WORD* apwParameters[5] = {};         // system parameter words 212, 214, 216, 218, 220
  BYTE* pbSystemParameters = nullptr;  // the 512-byte block
};
struct AuxHostMiddle {
  INT* pnField19 = nullptr;
  WORD* apwParameters[6] = {};         // system parameter words 308, 310, 312, 314, 316, 318
};

// The host routines and the rest of the pointers, the same in both arrays.
struct DriverHostTail {
  BYTE* pbReceiveHookFlag = nullptr;
  BYTE* pbKind = nullptr;              // of the current request
  WORD* pwStation = nullptr;
  BYTE* pbDeviceType = nullptr;
  INT* pnAddress = nullptr;
  INT* pnCount = nullptr;
  INT* pnTxLength = nullptr;
  INT* pnTxSentLength = nullptr;
  BYTE* pbAccess = nullptr;            // of the current request
  INT* pnDriverOwned = nullptr;        // a word of each array's own
  INT* pnRxCount = nullptr;
  BYTE* pbTxFrame = nullptr;           // 1024 bytes
  INT* pnProtocolStep = nullptr;       // reset to 0 at each reply time-out
  BYTE* pbLinkFlag1 = nullptr;
  BYTE* pbLinkFlag2 = nullptr;
  void* (*pfnAlloc)(INT bytes) = nullptr;                   // from kernel pool 1
  BYTE* (*pfnGetReplyDataBuffer)(INT offset) = nullptr;
  BYTE* (*pfnGetReceiveFrameBuffer)(INT offset) = nullptr;  // 1024 bytes
  BYTE* (*pfnGetRequestData)() = nullptr;
  WORD (*pfnGetBitWordValue)(WORD fallback) = nullptr;
  void (*pfnSetLinkState)(INT state) = nullptr;
  INT (*pfnGetLinkState)() = nullptr;
  INT (*pfnReturnFalse)() = nullptr;
  void (*pfnRaiseSystemMessage)(INT code, INT param) = nullptr;
  void (*pfnPostToSelf)(INT event, LPARAM data) = nullptr;  // comes back through the notify slot
  void (*pfnScheduleRequestRetry)() = nullptr;
  void (*pfnEmpty1)() = nullptr;
  void (*pfnEmpty2)() = nullptr;
  void* pReserved1 = nullptr;
  INT (*pfnDriverWriteRequest)(INT kind, INT station, INT deviceType, INT address, INT count, const BYTE* data) = nullptr;
  void* (*pfnCanvasCreate)(INT width, INT height) = nullptr;
  void (*pfnCanvasClear)(void* canvas) = nullptr;
  void (*pfnCanvasDrawText)(void* canvas, INT x, INT y, INT colour, const char* text) = nullptr;
  void (*pfnCanvasDrawLine)(void* canvas, INT x1, INT y1, INT x2, INT y2, INT colour) = nullptr;
  void (*pfnCanvasCopyOut)(void* canvas, BYTE* buffer, INT orientation) = nullptr;
  INT (*pfnSinDeg10000)(INT degrees) = nullptr;
  INT (*pfnCosDeg10000)(INT degrees) = nullptr;
  INT (*pfnGetPlcChannel)(INT deviceType) = nullptr;
  void* pReserved2 = nullptr;
  INT (*pfnLocalGetBit)(INT n) = nullptr;
  void (*pfnLocalSetBit)(INT n, INT value) = nullptr;
  INT (*pfnLocalReadWord)(INT n) = nullptr;
  void (*pfnLocalWriteWord)(INT n, INT value) = nullptr;
  DWORD (*pfnLocalReadDword)(INT n) = nullptr;
  void (*pfnLocalWriteDword)(INT n, DWORD value) = nullptr;
  INT (*pfnRecipeReadWord)(INT n) = nullptr;
  void (*pfnRecipeWriteWord)(INT n, INT value) = nullptr;
  DWORD (*pfnRecipeReadDword)(INT n) = nullptr;
  void (*pfnRecipeWriteDword)(INT n, DWORD value) = nullptr;
  void* pReserved3 = nullptr;
  // Announce to the panel (kind 0-3: read, write, two-wire read, two-wire
  // write) and write the bytes; another kind does nothing.
  void (*pfnAnnounceAndWrite)(INT kind, const BYTE* bytes, INT length) = nullptr;
  void (*pfnAnnounceRead)(INT length) = nullptr;
  void (*pfnAnnounceWrite)(INT length) = nullptr;
  void (*pfnAnnounceReadTwoWire)(INT length) = nullptr;
  void (*pfnAnnounceWriteTwoWire)(INT length) = nullptr;
  void (*pfnRawWrite)(const BYTE* bytes, INT length) = nullptr;
  void* pReserved4 = nullptr;
  void* pReserved5 = nullptr;
  void (*pfnPanelCommand10)() = nullptr;
  void (*pfnPanelCommand11)() = nullptr;
  BYTE* pbPortMode = nullptr;
};

// The host block a driver routine gets: the head, then the middle of its
// array, then the tail. A driver reaches the tail through its array's type.
struct DriverHostBlock {
  DriverHostHead head;
};

struct PlcDriverHostBlock : DriverHostBlock {
  PlcHostMiddle middle;
  DriverHostTail tail;
};
struct AuxDriverHostBlock : DriverHostBlock {
  AuxHostMiddle middle;
  DriverHostTail tail;
};

struct LumoDrvRoutineArray {
  DriverRoutines slots;
  PlcDriverHostBlock host;
};
struct LumoAuxDrvRoutineArray {
  DriverRoutines slots;
  AuxDriverHostBlock host;
};

// The entries a driver library exports (C linkage, by these names).
using LumoDrvEntry = void (*)(LumoDrvRoutineArray* array);
using LumoAuxDrvEntry = void (*)(LumoAuxDrvRoutineArray* array);
inline constexpr char kPlcDriverEntryName[] = "LumoDrv_Entry";
inline constexpr char kAuxDriverEntryName[] = "LumoAuxDrv_Entry";

// The tail of the host block a routine got.
inline DriverHostTail& PlcHostTail(DriverHostBlock* host) { return static_cast<PlcDriverHostBlock*>(host)->tail; }
inline DriverHostTail& AuxHostTail(DriverHostBlock* host) { return static_cast<AuxDriverHostBlock*>(host)->tail; }
