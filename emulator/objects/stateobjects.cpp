/*
 * Draws state pictures, sounds touches and sends values to the PLC on behalf of the button
 * objects. An object calls PrepareWriteRequest once when it opens; each later WriteBit or
 * WriteWord copies that template, queues it and fills the data area the queue returns.
 * LinkReadRange and SetArrivalFields tie the write to the poll that reads the same address. No
 * state is kept here: it lies in the caller's record or behind Link().
 */
#include "emulator/objects/stateobjects.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/pictures.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/textrender.h"
#include "formats/systemparameters.h"

namespace {

constexpr BYTE kBcdFlag = 0x80;
constexpr BYTE kWordCountMask = 0x7F;
// Sizes the conversion buffer in WriteWord. The mask lets through at most 127 words, so a masked
// count fits.
constexpr INT kMaxWriteWords = kWordCountMask + 1;
constexpr BYTE kMultiStationByAddress = 1;
constexpr DWORD kStationAddressField = 0x00FFFFFF;   // below the station in multi-station mode

}  // namespace

bool IsTouchDownEvent(INT event) { return event == OE_TOUCH_DOWN || event == OE_TOUCH_DOWN_NO_BEEP; }

KernelRect ToKernelRect(const ObjectRect& rect) { return {rect.nLeft, rect.nTop, rect.nRight, rect.nBottom}; }

void ClipToObject(INT window, const ObjectRect& rect) {
  SetClipRect(window, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom);
}

void DrawStatePicture(INT window, const ObjectRect& rect, const StatePictureIds& ids, INT state, BYTE parts) {
  // Switches open with -1 as their read value, so this also keeps their picture blank until a
  // value has arrived.
  if (state < 0) return;
  const INT l = rect.nLeft, t = rect.nTop, r = rect.nRight, b = rect.nBottom;
  if (parts & kPartBitmap) DrawBitmapById(window, l, t, r, b, ids.wPicture, state);
  if (parts & kPartShape) DrawLibraryShape(window, l, t, r, b, ids.wShape, state);
  if (parts & kPartLabel) DrawObjectLabel(window, l, t, r, b, ids.wLabel, state);
}

BYTE PrintContentParts(LPARAM code, BYTE codeOne, BYTE otherCodes) {
  switch (code) {
    case 0: return kPartLabel;
    case 1: return codeOne;
    case 2: return kPartBitmap | kPartLabel;
    case 3:
    case 4: return kPartAll;
    default: return otherCodes;
  }
}

void ClipPrintWindow(const ObjectRect& rect) { ClipToObject(kPrintWindow, rect); }

void TouchFeedback(INT event, bool accepted) {
  if (event != OE_TOUCH_DOWN) return;
  if (accepted) KeyClick();
  else KeyReject();
}

bool LinkRefusesWrites() { return !IsPlcConnected() || Link().PlcCommandQueueBusy(); }

bool StationRefusesWrite(const PlcRequest& request) {
  return Link().IsPlcDeviceType(request.bDeviceType) && !Link().StationEnabled(request);
}

namespace {

// The bit's number in its memory: a project that names stations in its
// addresses carries one in every address, a local bit's too (its default
// station), and the word is what stands after it.
int64_t BitNumber(const PlcAddressRef& address) {
  INT word = 0;
  WORD station = address.wStation;
  Link().DecodePlcAddress(address.bDeviceType, INT(address.dwAddress), &word, &station);
  // Word 568, bit 12 gives 568 x 16 + 12 = 9100, the first station-enable bit; word 584, bit 11
  // gives 9355, the last.
  return int64_t{word} * 16 + (address.bQualifier & 15);
}

}  // namespace

bool IsStationEnableBit(const PlcAddressRef& address) {
  const int64_t bit = BitNumber(address);
  return bit >= INT_MIN && bit <= INT_MAX && Link().IsStationBitAddress(address.bDeviceType, INT(bit));
}

void ReenableStationOnWrite(const PlcAddressRef& address, INT value) {
  // The range test has to run first, as it proves that the bit number fits an INT. The station
  // index is the distance from the first enable bit, so bit 9103 means station 3.
  if (value == 1 && IsStationEnableBit(address)) Link().ReenableStation(INT(BitNumber(address)) - kStationBitFirst);
}

int64_t WordsToAddressEnd(DWORD value) {
  const DWORD field = SystemParameterByte(hmi::sysparam::kStationAddressing) == kMultiStationByAddress
                          ? kStationAddressField
                          : DWORD(kLargestPlcAddress);
  // Counted in 64 bits, because address 0 in a 31-bit field has 2147483648 words up to the end. In
  // multi-station mode 0x01FFFFFE is masked to 0xFFFFFE, which leaves 2.
  return int64_t{field} - (value & field) + 1;
}

void PrepareWriteRequest(ObjectWriteRequest& write, INT window, INT index, const PlcAddressRef& address, bool word,
                         bool second) {
  PlcRequest& r = write.stRequest;
  r = PlcRequest{};
  r.nWindow = window;
  r.bKind = 1;
  r.bAccess = word ? 1 : 0;
  r.bDeviceType = address.bDeviceType;
  r.wStation = address.wStation;
  r.nAddress = r.nBaseAddress = INT(address.dwAddress);
  // nCount has two meanings: the bit's position 0 to 15 for a bit, the number of words for a word.
  // Qualifier 0x82 gives 2 words, and a count of 0 is taken as 1.
  r.nCount = word ? std::max(address.bQualifier & kWordCountMask, 1) : (address.bQualifier & 15);
  r.nMonitorItem = -1;
  write.stNode = PollAddressNode{};
  write.stNode.nAddress = r.nAddress;
  write.stNode.nCount = r.nCount;
  // The flag in the owner number tells an object's second address from its first, since both carry
  // the same index.
  write.stNode.nOwner = INT(DWORD(index) | (second ? kOwnerSecondAddress : 0));
  // Points into the caller's own record. Copies made for the queue keep this pointer, so the
  // record must stay where it is while the request is in use.
  r.pFirstNode = &write.stNode;
  r.nNodeCount = 1;
}

// The window's identity is taken when the write goes out: the template is
// made while the window is still being opened.
BYTE* QueueObjectWrite(const ObjectWriteRequest& write) {
  PlcRequest request = write.stRequest;
  request.nWindowPatternId = GetWindowPatternId(request.nWindow);
  return Link().PlcCommandQueuePut(request, 1, 0);
}

void WriteBit(const ObjectWriteRequest& write, INT value) {
  KernelLockPlaceholder();
  // A null area means that nothing was queued, and the value is then not stored.
  if (BYTE* area = QueueObjectWrite(write)) {
    const WORD bit = value ? 1 : 0;
    std::memcpy(area, &bit, sizeof bit);
  }
  KernelLockPlaceholder();
}

void WriteWord(const ObjectWriteRequest& write, BYTE qualifier, INT value) {
  KernelLockPlaceholder();
  if (BYTE* area = QueueObjectWrite(write)) {
    const INT words = std::clamp(qualifier & kWordCountMask, 1, kMaxWriteWords);
    // Only the low 16 bits go out: 40000 becomes -25536, whose bits are the same.
    const SHORT low = SHORT(value);
    if (qualifier & kBcdFlag) {
      // Only a 16-bit value converts; further words stay 0.
      Link().BinToBcd16(2, reinterpret_cast<const BYTE*>(&low), area);
      std::memset(area + 2, 0, size_t(words - 1) * 2);
    } else {
      // The 16-bit result, widened with its sign over a second word.
      BYTE value32[kMaxWriteWords * 2] = {};
      // Sign extension makes the second word right for negative values: -2 becomes FFFE and FFFF.
      // A one-word write converts just the first two bytes, and words past the second stay 0.
      const INT wide = low;
      std::memcpy(value32, &wide, sizeof wide);
      Link().ConvertByteOrder(0, area, value32, words * 2);
    }
  }
  KernelLockPlaceholder();
}

void LinkReadRange(ObjectWriteRequest& write, PlcRequest* range, PollAddressNode* node) {
  // Kept in the write request so that SetArrivalFields can pass them on; the link therefore has to
  // be made before the fields are asked for.
  write.pReadRange = range;
  write.pReadNode = node;
}

void SetArrivalFields(PlcArrivalFields* fields, BYTE qualifier, BYTE* valid, void* cache, INT cacheBytes,
                      const ObjectWriteRequest* write) {
  fields->bQualifier = qualifier;
  fields->pbValid = valid;
  fields->pbCache = static_cast<BYTE*>(cache);
  fields->nCacheBytes = cacheBytes;
  // Without a write request the two read pointers in `fields` are left as the caller set them.
  if (write) {
    fields->pReadRange = write->pReadRange;
    fields->pReadNode = write->pReadNode;
  }
}
