// GetData and SetData: a transfer between a macro variable and PLC or panel
// memory, cut into blocks no longer than the link takes in one request (and
// the 256-byte transfer buffer holds). Each block is one request named after
// the execute-macro object; the run waits for its reply, which the object's
// data arrival turns into the event that resumes the run here.
#include <algorithm>
#include <cstring>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/macromachine.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

using namespace hmi::macro;
namespace sp = hmi::sysparam;

namespace macrorun {

namespace {

constexpr DWORD kTypeNibbleShift = 28;
constexpr DWORD kModeNibbleShift = 24;
constexpr DWORD kNibble = 0x0F;
constexpr INT kStationBitsShift = 24;
constexpr DWORD kAuxLinkBit = 0x80000000u;
constexpr BYTE kMultiStationByAddress = 1;
constexpr BYTE kRecipeBitDevice = 120;
constexpr BYTE kRecipeWordDevice = 121;

// PLC types whose bit numbers count the two bytes of a word the other way round.
bool CrossesBytes(WORD plcType) {
  switch (plcType) {
    case 16: case 19: case 29: case 59: case 60: return true;
    default: return false;
  }
}

INT Blocks(INT items, INT size) { return (items + size - 1) / size; }

INT BlockSize(INT limit) { return std::clamp(limit, 1, kMacroMaxBlockWords); }

void ClearBlocks(MacroControl& c) {
  c.wBlockIndex = 0;
  c.wItemIndex = 0;
  c.wItemsDone = 0;
}

}  // namespace

struct Machine::Descriptor {
  bool bRead = true;
  bool bWord = true;          // the device kind
  bool bBcd = false;
  bool bAux = false;
  BYTE bStation = 0;
  BYTE bDevice = 0;
  INT nAddress = 0;           // word address, or word x 16 + bit of a bit device
  INT nCount = 0;             // items
  INT nType = 0;              // the variable's type
  Place stVariable;           // item 0
};

// The PLC address (from the instruction or a variable) and the item count.
bool Machine::ResolveTransfer(const MacroPlcFields& f, INT* address, WORD* count) {
  const DWORD type = f.address >> kTypeNibbleShift;
  const DWORD mode = (f.address >> kModeNibbleShift) & kNibble;
  const DWORD low = f.address & kPlcAddressMax;
  if (type < kTypeChar || type > kTypeFloat || mode == kModeNone) {
    *address = INT(low);
  } else {
    if (mode > kModeTemp) return false;
    Number v;
    if (!Load(PlaceOf(INT(mode), low), INT(type), &v)) return false;
    const INT value = type == kTypeFloat ? TruncateFloat(v.f) : v.i;
    *address = value <= 0 ? 1 : INT(DWORD(value) & kPlcAddressMax);
  }
  const INT countMode = (f.kindCount >> 2) & 7;
  const INT countType = f.kindCount >> 5;
  if (countMode < kModeConstant || countMode > kModeTemp || countType < kTypeChar || countType > kTypeFloat)
    return false;
  Number n;
  if (!Load(PlaceOf(countMode, countMode == kModeTemp ? BYTE(f.countValue) : f.countValue), countType, &n))
    return false;
  *count = WORD(countType == kTypeFloat ? TruncateFloat(n.f) : n.i);
  return true;
}

Step Machine::Transfer(const BYTE* raw) {
  const MacroPlcFields f = DecodePlcInstruction(raw);
  const INT function = f.flags & 7;
  if (function != kPlcGetData && function != kPlcSetData) return Fault(kMacroBadTransfer);
  // A waiting transfer keeps the address and count of its first execution:
  // its later blocks go on from there even if a block filled those variables.
  if (!r.bTransferKept) {
    INT address = 0;
    WORD count = 0;
    if (!ResolveTransfer(f, &address, &count)) return Fault(kMacroBadTransfer);
    r.nTransferAddress = address;
    r.wTransferCount = count;
    r.bTransferKept = 1;
  }
  Descriptor d;
  d.bRead = function == kPlcGetData;
  d.bWord = DeviceKindIsWord(f.kindCount & 3) != 0;
  d.bBcd = (f.flags & kPlcBcd) != 0;
  d.bAux = (f.flags & kPlcAuxLink) != 0;
  d.bStation = BYTE((f.flags >> kPlcStationShift) & kPlcStationMax);
  d.bDevice = f.device;
  d.nAddress = r.nTransferAddress;
  d.nCount = r.wTransferCount;
  d.nType = (f.varMode & kModeIndexTypeMask) >> kModeIndexTypeShift;
  const INT varMode = f.varMode & kModeAddressMask;
  if ((varMode != kModeLocal && varMode != kModeGlobal) || !ValidType(d.nType)) return Fault(kMacroBadTransfer);
  d.stVariable = Decode(MacroOperand{SHORT(f.varValue), BYTE(f.varMode & (kModeAddressMask | kModeIndexed)),
                                     BYTE(d.nType)},
                        Place{});
  const INT size = ValueSize(d.nType);
  // Every item of the variable lies in its area before anything is asked for.
  Place last = d.stVariable;
  last.nOffset += LONGLONG(std::max(d.nCount - 1, 0)) * size;
  if (!d.stVariable.At(size) || !last.At(size)) return Fault(kMacroBadOperand);

  const INT done = d.nCount == 0 ? 1 : d.bRead ? ReadData(d) : WriteData(d);
  if (done == 0) return Step::kWait;
  ClearBlocks(c);
  r.bTransferKept = 0;
  return Step::kNext;
}

INT Machine::ReadData(const Descriptor& d) {
  const INT blockSize = BlockSize(Link().PlcMaxReadWords(d.bDevice));
  const INT words = d.bWord ? d.nCount : DeviceWordCount(0, (d.nAddress & 15) + d.nCount);
  const INT blocks = Blocks(words, blockSize);
  if (c.bTransferState == 0 || c.wBlockIndex == 0) {
    ClearBlocks(c);
    ReadRequest(d, 0, blockSize);
    c.bTransferState = 1;
    c.wBlockIndex = 1;
    return 0;
  }
  CopyReadBlock(d, c.wBlockIndex - 1, blockSize);
  if (c.wBlockIndex >= blocks) {
    c.bTransferState = 0;
    return 1;
  }
  ReadRequest(d, c.wBlockIndex, blockSize);
  ++c.wBlockIndex;
  return 0;
}

INT Machine::WriteData(const Descriptor& d) {
  const INT blockSize = BlockSize(Link().PlcMaxWriteWords(d.bDevice));
  const INT blocks = d.bWord ? Blocks(d.nCount, blockSize) : d.nCount;
  if (c.bTransferState == 0 || c.wBlockIndex == 0) ClearBlocks(c);
  else if (c.wBlockIndex >= blocks) {
    c.bTransferState = 0;
    return 1;
  }
  WriteRequest(d, c.wBlockIndex, blockSize);
  c.bTransferState = 1;
  ++c.wBlockIndex;
  return 0;
}

WORD Machine::RequestStation(const Descriptor& d) const {
  if (SystemParameterByte(sp::kStationAddressing) == kMultiStationByAddress) return d.bStation;
  return c.pTrigger ? c.pTrigger->wStation : 0;
}

// One block of a read: a word device's block-size words from the address on
// (the first block only as many as the transfer needs), a bit device's words
// of its range holding the bits. Panel memory is answered at once.
void Machine::ReadRequest(const Descriptor& d, INT block, INT blockSize) {
  const bool plc = Link().IsPlcDeviceType(d.bDevice);
  INT address = 0;
  INT words = 0;
  if (d.bWord) {
    address = d.nAddress + block * blockSize;
    const INT rest = d.nCount - block * blockSize;
    // A PLC is asked for whole blocks after the first; the panel's own memory
    // only for what the transfer needs, so a read near its end stays inside it.
    words = block == 0 || !plc ? std::min(rest, blockSize) : blockSize;
  } else {
    const INT total = DeviceWordCount(0, (d.nAddress & 15) + d.nCount);
    address = d.nAddress / 16 + block * blockSize;
    words = std::min(total - block * blockSize, blockSize);
  }
  if (d.bDevice == kRecipeBitDevice || d.bDevice == kRecipeWordDevice) address += LocalReadWord(kMacroRecipeIndexWord);

  KernelLockPlaceholder();
  PlcRequest& q = m.stRequest;
  q = PlcRequest{};
  q.nWindow = c.nWindow;
  q.wStation = RequestStation(d);
  q.wLink = d.bAux ? 1 : 0;
  q.bTarget = plc ? 1 : 0;
  q.bAccess = d.bWord ? 1 : 0;
  q.bDeviceType = d.bDevice;
  q.nAddress = q.nBaseAddress = address;
  q.nCount = words;
  q.nWindowPatternId = GetWindowPatternId(c.nWindow);
  q.nMonitorItem = -1;
  m.stNode = PollAddressNode{};
  m.stNode.nAddress = address;
  m.stNode.nCount = d.bWord ? words : (d.nAddress & 15);
  m.stNode.nOwner = c.nIndex;
  m.stNode.bFlag = 1;   // the macro's own request
  q.pFirstNode = &m.stNode;
  q.nNodeCount = 1;
  if (plc) Link().PlcRequestQueuePut(q);
  else Link().ServeInternalRequest(q);
  KernelLockPlaceholder();
}

INT Machine::ItemWord(const Descriptor& d, INT item) {
  Place place = d.stVariable;
  place.nOffset += LONGLONG(item) * ValueSize(d.nType);
  Number v;
  Load(place, d.nType, &v);
  if (!d.bWord) return d.nType == kTypeFloat ? (v.f != 0.0f) : (v.i != 0);
  switch (d.nType) {
    case kTypeFloat: return INT(SHORT(WORD(TruncateFloat(v.f))));
    default: return INT(SHORT(WORD(v.i)));
  }
}

// One block of a write: a word device's block-size items at the address plus
// the items before them, a bit device's one item at its bit.
void Machine::WriteRequest(const Descriptor& d, INT block, INT blockSize) {
  INT first = block;
  INT items = 1;
  DWORD address = 0;
  INT count = 0;
  if (d.bWord) {
    first = block * blockSize;
    items = std::min(d.nCount - first, blockSize);
    address = DWORD(d.nAddress + first);
    count = items;
  } else {
    const INT bit = d.nAddress + block;
    address = DWORD(bit / 16);
    count = bit & 15;
  }
  address = (address & kPlcAddressMax) | (DWORD(d.bStation) << kStationBitsShift) | (d.bAux ? kAuxLinkBit : 0);

  KernelLockPlaceholder();
  PlcRequest& q = m.stRequest;
  q = PlcRequest{};
  q.nWindow = c.nWindow;
  q.bKind = 1;
  q.bAccess = d.bWord ? 1 : 0;
  q.bDeviceType = d.bDevice;
  q.nAddress = q.nBaseAddress = INT(address);
  q.nCount = count;
  q.nWindowPatternId = GetWindowPatternId(c.nWindow);
  q.nMonitorItem = -1;
  m.stNode = PollAddressNode{};
  m.stNode.nAddress = INT(address & kPlcAddressMax);
  m.stNode.nCount = count;
  m.stNode.nOwner = c.nIndex;
  m.stNode.bFlag = 1;
  q.pFirstNode = &m.stNode;
  q.nNodeCount = 1;
  if (BYTE* area = Link().PlcCommandQueuePut(q, 1, 0)) {
    for (INT i = 0; i < items; ++i) {
      const WORD value = WORD(ItemWord(d, first + i));
      BYTE bytes[2];
      std::memcpy(bytes, &value, 2);
      if (!d.bWord) std::memcpy(area, bytes, 2);
      else if (d.bBcd) Link().BinToBcd16(2, bytes, area + 2 * i);
      else Link().ConvertByteOrder(0, area + 2 * i, bytes, 2);
    }
  }
  KernelLockPlaceholder();
  c.wItemIndex = WORD(first + items);
  c.wItemsDone = WORD(c.wItemsDone + items);
}

bool Machine::StoreItem(const Descriptor& d, INT item, INT value) {
  Place place = d.stVariable;
  place.nOffset += LONGLONG(item) * ValueSize(d.nType);
  // bool and char take the low byte, short the word, int the word with its
  // sign, float its value.
  return Store(place, d.nType, Number{value, float(value)});
}

// The items of the block just received, from the transfer buffer (words in
// the panel's order, as the data arrival converted them).
void Machine::CopyReadBlock(const Descriptor& d, INT block, INT blockSize) {
  const BYTE* buffer = c.pbTransferBuffer;
  if (!buffer) return;
  auto word = [buffer](INT i) -> WORD {
    WORD w = 0;
    if (i >= 0 && i < kMacroMaxBlockWords) std::memcpy(&w, buffer + 2 * i, 2);
    return w;
  };
  INT first = 0;
  INT last = 0;
  if (d.bWord) {
    first = block * blockSize;
    last = std::min(first + blockSize, d.nCount);
    for (INT i = first; i < last; ++i) {
      WORD w = word(i - first);
      if (d.bBcd) {
        // The decoder takes the value as the PLC holds it.
        BYTE held[2], plain[2];
        Link().ConvertByteOrder(1, held, reinterpret_cast<const BYTE*>(&w), 2);
        Link().Bcd16ToBin(held, plain);
        std::memcpy(&w, plain, 2);
      }
      StoreItem(d, i, SHORT(w));
    }
  } else {
    const INT bit0 = d.nAddress & 15;
    const INT firstWord = block * blockSize;
    first = std::max(firstWord * 16 - bit0, 0);
    last = std::min((firstWord + blockSize) * 16 - bit0, d.nCount);
    const bool cross = CrossesBytes(SystemParameterWord(sp::kPlcType));
    for (INT i = first; i < last; ++i) {
      const INT position = bit0 + i;
      INT bit = position & 15;
      if (cross) bit = bit < 8 ? bit + 8 : bit - 8;
      StoreItem(d, i, (word(position / 16 - firstWord) >> bit) & 1);
    }
  }
  c.wItemIndex = WORD(std::max(last, first));
  c.wItemsDone = WORD(c.wItemsDone + std::max(last - first, 0));
}

}  // namespace macrorun
