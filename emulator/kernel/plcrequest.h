// The request record of the PLC link: one record is a queued read or write, a
// window's poll range and the request in flight. Objects keep templates of it,
// the link copies it between its queues. It lives in memory only, so its
// pointers are native; no file or frame carries it.
#pragma once

#include "platform/base/types.h"

struct ObjectRecord;
struct PollAddressNode;

struct PlcRequest {
  INT nWindow = -1;             // owning window; -1 for system use
  WORD wTransaction = 0;        // kept by some protocol modules
  WORD wStation = 0;            // filled by address decoding
  BYTE bKind = 0;               // bit 0 write, bit 1 forwarded for a network peer
  BYTE bTarget = 0;             // 1 the PLC link, 0 panel-internal memory
  BYTE bForce = 0;              // deliver even unchanged data
  BYTE bNoSecondPass = 0;
  BYTE bSequence = 0;           // panel network sequence number
  BYTE bUrgent = 0;             // on the urgent read list
  BYTE bAccess = 0;             // 0 bit access, 1 word access
  BYTE bDeviceType = 0;
  DWORD dwPeer = 0;             // network peer that asked for a forwarded request
  BYTE* pData = nullptr;        // write values, peer buffer, or read destination
  INT nAddress = 0;             // after decoding and index registers
  INT nBaseAddress = 0;         // after decoding, before index registers
  INT nCount = 0;               // words or bits; bit number of a bit write
  INT nNodeCount = 0;           // address nodes hanging from pFirstNode
  INT nWindowPatternId = 0;     // a reply for another opening of the window is stale
  INT nReserved1 = 0;           // handed to drivers as it stands
  INT nBlockFlag = 0;
  INT nPeerSocket = 0;
  DWORD dwSendTick = 0;
  DWORD dwEndTick = 0;
  DWORD dwElapsed = 0;
  INT nReserved2 = 0;
  INT nMonitorItem = 0;         // the PLC monitor's tree item of a poll range
  PollAddressNode* pFirstNode = nullptr;
  PlcRequest* pNext = nullptr;
  PlcRequest* pPrevious = nullptr;
  WORD wLink = 0;               // 0 main PLC link, 1 auxiliary link
  // The second word of a write that a client panel sends in two frames,
  // queued once the first has gone: a re-attach keeps it, so that the PLC is
  // never left with the first word beside the old second.
  BYTE bSecondOfTwo = 0;
};

// A node's owner: the object's index in bits 0-30, bit 31 set for the
// object's second address.
inline constexpr INT kOwnerIndexMask = 0x7FFFFFFF;
inline constexpr DWORD kOwnerSecondAddress = 0x80000000u;

// The largest address a decoded value can give (bits 0-30 in standard mode,
// below the link bit). A damaged object file can name it, so what is computed
// from an address is kept at or below it rather than overflowing.
inline constexpr INT kLargestPlcAddress = 0x7FFFFFFF;

// Device types 201 to 209 are a protocol module's own conversation steps
// (connect, second connection telegram, mode change); 210 and above are the
// devices of a panel.
inline constexpr BYTE kFirstModuleStepType = 201;
inline constexpr BYTE kFirstPanelDeviceType = 210;
inline bool IsModuleStep(const PlcRequest& request) {
  return request.bDeviceType >= kFirstModuleStepType && request.bDeviceType < kFirstPanelDeviceType;
}

// One object's address inside a poll range or a one-shot request.
struct PollAddressNode {
  INT nAddress = 0;
  INT nCount = 0;               // word count, or bit number of a bit node
  INT nOwner = -1;              // object index; bit 31 marks a second address
  INT nValueOffset = 0;         // words of the object's value before this node (a value cut into pieces)
  BYTE bFlag = 0;
  PollAddressNode* pNext = nullptr;
  PollAddressNode* pPrevious = nullptr;
};

// The two poll lists a window record holds: its PLC ranges and the ranges of
// the panel's own memories, each a chain through pNext.
struct WindowPollLists {
  INT nPlcCount = 0;
  PlcRequest* pPlcFirst = nullptr;
  INT nInternalCount = 0;
  PlcRequest* pInternalFirst = nullptr;
};

// What the data arrival keeps in an object record for one of the object's
// addresses; the object engine answers where those fields lie in each type's
// record. Null pointers are fields the type does not have.
struct PlcArrivalFields {
  BYTE bQualifier = 0;              // bits 0-6 word count, bit 7 BCD; or the bit number
  BYTE* pbValid = nullptr;          // 1 once a value arrived
  BYTE* pbCache = nullptr;          // the value last seen, converted
  INT nCacheBytes = 0;
  PlcRequest* pReadRange = nullptr; // the range that reads the address the object writes
  PollAddressNode* pReadNode = nullptr;
  BYTE* pbBuffer = nullptr;         // samples, recipe or transfer block
  INT nBufferBytes = 0;
  BYTE* pbMode = nullptr;           // recipe and data-transfer mode, PLC control armed flag
  BYTE* pbState = nullptr;          // shown flag of window objects, transfer state of PLC control
  BYTE bActionKind = 0;             // PLC control action; alarm scan word flag
  INT* pnTarget = nullptr;          // PLC control: the window the value names
};
