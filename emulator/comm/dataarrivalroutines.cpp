// The data-arrival routine of each internal object type. The routines find
// their object's value fields through the object engine and keep to the
// words the reply carried.
#include <algorithm>
#include <cstring>

#include "emulator/comm/bcdcodec.h"
#include "emulator/comm/byteorder.h"
#include "emulator/comm/dataarrival.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/objects/objecttables.h"

namespace {

constexpr BYTE kCountMask = 0x7F;
constexpr BYTE kBcdFlag = 0x80;
constexpr INT kTriggerBlockBytes = 256;
constexpr DWORD kWordModeFlag = 0x08;

enum class Convert { None, EachWord, WholeValue };

struct Arrival {
  ObjectRecord* object;
  const ArrivalContext& c;
  PlcArrivalFields f;
  INT type;

  bool Write() const { return (c.pRequest->bKind & 1) != 0; }
  bool Force() const { return c.pRequest->bForce == 1; }
  INT BitNumber() const { return c.pNode->nCount & 15; }
  INT Bit() const { return (c.pData[0] >> BitNumber()) & 1; }
  // Words of this node the reply holds, at most `want`.
  INT Words(INT want) const { return std::clamp(std::min(want, c.nWords), 0, c.nWords); }
  INT NodeWords() const { return c.pRequest->bAccess == 1 ? c.pNode->nCount : 1; }

  void Post(INT event, LPARAM data = 0) const { PostObjectEvent(c.nWindow, c.nIndex, event, data); }

  void Record(INT changeType, INT value) const {
    DataChange change;
    change.lObject = LPARAM(object);
    change.nWindow = c.nWindow;
    change.nIndex = c.nIndex;
    change.nObjectType = changeType;
    change.nKind = c.pRequest->bKind;
    change.nDeviceType = c.pRequest->bDeviceType;
    change.nCount = c.pNode->nCount;
    change.nAddress = c.pNode->nAddress;
    change.nValue = value;
    change.pData = c.pData;
    change.nWords = c.nWords;
    change.wStation = c.pRequest->wStation;
    Host().PostDataChange(change);
  }

  // Stores `bytes` into the cache at the node's place in the value; false
  // when the object already holds exactly that and nothing forces delivery.
  bool Store(const void* bytes, INT count) const {
    if (!f.pbCache) return false;
    const INT at = std::clamp(c.pNode->nValueOffset * 2, 0, f.nCacheBytes);
    const INT n = std::clamp(count, 0, f.nCacheBytes - at);
    const bool valid = f.pbValid && *f.pbValid;
    if (valid && !Force() && std::memcmp(f.pbCache + at, bytes, size_t(n)) == 0) return false;
    std::memcpy(f.pbCache + at, bytes, size_t(n));
    if (f.pbValid) *f.pbValid = 1;
    return true;
  }

  // The node's words converted: BCD by the qualifier, else by the byte order.
  INT Converted(WORD* out, INT want, Convert mode) const {
    const INT n = Words(want);
    const bool bcd = (f.bQualifier & kBcdFlag) != 0;
    const BYTE* in = reinterpret_cast<const BYTE*>(c.pData);
    BYTE* to = reinterpret_cast<BYTE*>(out);
    if (bcd && mode == Convert::WholeValue && n == 2) {
      Bcd32ToBin(1, 4, in, to);
    } else if (bcd && mode != Convert::None) {
      for (INT i = 0; i < n; ++i) Bcd16ToBin(1, 2, in + 2 * i, to + 2 * i);
    } else if (mode == Convert::WholeValue && (n == 1 || n == 2 || n == 4)) {
      ConvertByteOrder(1, 1, to, in, size_t(n) * 2);
    } else if (mode != Convert::None) {
      ConvertByteOrder(1, 0, to, in, size_t(n) * 2);
    } else {
      std::memcpy(to, in, size_t(n) * 2);
    }
    return n;
  }

  // Copies into the object's buffer what fits there.
  void ToBuffer(const void* bytes, INT count) const {
    if (f.pbBuffer) std::memcpy(f.pbBuffer, bytes, size_t(std::clamp(count, 0, f.nBufferBytes)));
  }

  // The written value goes into the read range of the same address, which is
  // then delivered again to every reader.
  PlcRequest* WriteBackWords(INT n) const {
    PlcRequest* range = f.pReadRange;
    if (!range || !f.pReadNode || !range->pData) return nullptr;
    const INT at = f.pReadNode->nAddress - range->nBaseAddress;
    const INT words = std::min(Words(n), range->nCount - at);
    if (at < 0 || words <= 0) return nullptr;
    std::memcpy(range->pData + at * 2, c.pData, size_t(words) * 2);
    return range;
  }

  PlcRequest* WriteBackBit(INT bit) const {
    PlcRequest* range = f.pReadRange;
    if (!range || !f.pReadNode || !range->pData) return nullptr;
    const INT at = f.pReadNode->nAddress - range->nBaseAddress;
    if (at < 0 || at >= range->nCount) return nullptr;
    WORD word;
    std::memcpy(&word, range->pData + at * 2, 2);
    const WORD mask = WORD(1u << (f.pReadNode->nCount & 15));
    word = bit ? WORD(word | mask) : WORD(word & ~mask);
    std::memcpy(range->pData + at * 2, &word, 2);
    return range;
  }
};

// Calls `body` with the object's fields, or does nothing without them.
template <typename Body>
PlcRequest* With(ObjectRecord* object, const ArrivalContext& c, INT which, Body body) {
  if (!g_stKernelServices.pfnGetArrivalFields || c.nWords <= 0) return nullptr;
  Arrival a{object, c, {}, INT(object->wType)};
  if (!g_stKernelServices.pfnGetArrivalFields(object, a.type, which, &a.f)) return nullptr;
  return body(a);
}

// A bit compared with the object's cache; `changeType` < 0 records nothing.
bool BitArrived(const Arrival& a, INT event, INT changeType, LPARAM data = 0) {
  const BYTE bit = BYTE(a.Bit());
  if (!a.Store(&bit, 1)) return false;
  a.Post(event, data);
  if (changeType >= 0) a.Record(changeType, bit);
  return true;
}

bool WordsArrived(const Arrival& a, INT want, Convert mode, INT event, INT changeType) {
  WORD value[kCountMask + 1] = {};
  const INT n = a.Converted(value, std::min<INT>(want, kCountMask + 1), mode);
  if (n <= 0 || !a.Store(value, n * 2)) return false;
  a.Post(event);
  if (changeType >= 0) a.Record(changeType, value[0]);
  return true;
}

INT ValueWords(const Arrival& a) { return std::max(a.f.bQualifier & kCountMask, 1); }
// A number's words: 1, 2 (also for 3) or 4 (a double; also for more).
INT NumberWords(const Arrival& a) {
  const INT n = ValueWords(a);
  return n < 2 ? 1 : n < 4 ? 2 : 4;
}

PlcRequest* BitLamp(ObjectRecord* o, const ArrivalContext& c) {
  return With(o, c, 0, [](const Arrival& a) -> PlcRequest* {
    BitArrived(a, OE_DRAW_PLC_BIT, a.type);
    return nullptr;
  });
}

PlcRequest* OneWord(ObjectRecord* o, const ArrivalContext& c) {
  return With(o, c, 0, [](const Arrival& a) -> PlcRequest* {
    WordsArrived(a, 1, Convert::EachWord, OE_DRAW_PLC_WORD, a.type);
    return nullptr;
  });
}

PlcRequest* ManyWords(ObjectRecord* o, const ArrivalContext& c) {
  return With(o, c, 0, [](const Arrival& a) -> PlcRequest* {
    WordsArrived(a, std::min(ValueWords(a), a.NodeWords()), Convert::EachWord, OE_DRAW_PLC_WORD, a.type);
    return nullptr;
  });
}

PlcRequest* Text(ObjectRecord* o, const ArrivalContext& c) {
  return With(o, c, 0, [](const Arrival& a) -> PlcRequest* {
    WordsArrived(a, a.NodeWords(), Convert::None, OE_DRAW_PLC_WORD, a.type);
    return nullptr;
  });
}

PlcRequest* NumericData(ObjectRecord* o, const ArrivalContext& c) {
  return With(o, c, 0, [](const Arrival& a) -> PlcRequest* {
    WordsArrived(a, NumberWords(a), Convert::WholeValue, OE_DRAW_PLC_WORD, a.type);
    return nullptr;
  });
}

// Objects that write the address they read: a read shows the value (the
// second address only on the first read), the delivery of the object's own
// write shows it and puts it into the read range.
PlcRequest* SetBit(ObjectRecord* o, const ArrivalContext& c) {
  return With(o, c, 0, [](const Arrival& a) -> PlcRequest* {
    if (!a.Write()) {
      BitArrived(a, OE_DRAW_PLC_BIT, a.type);
      return nullptr;
    }
    const BYTE bit = BYTE(a.c.pData[0] & 1);
    a.Store(&bit, 1);
    a.Post(OE_DRAW_PLC_BIT_WRITEBACK);
    a.Record(a.type, bit);
    return a.WriteBackBit(bit);
  });
}

PlcRequest* WriteAddressWord(const Arrival& a, INT words, Convert mode, INT changeType) {
  WORD value[kCountMask + 1] = {};
  const INT n = a.Converted(value, std::min<INT>(words, kCountMask + 1), mode);
  if (n <= 0) return nullptr;
  const bool first = !(a.f.pbValid && *a.f.pbValid);
  const bool changed = a.Store(value, n * 2);
  if (a.Write() || first) {
    a.Post(OE_DRAW_PLC_WORD_WRITEBACK);
    a.Record(changeType, value[0]);
  } else if (changed) {
    a.Record(changeType, value[0]);
  }
  return a.Write() ? a.WriteBackWords(n) : nullptr;
}

PlcRequest* WriteAddressBit(const Arrival& a) {
  const BYTE bit = BYTE(a.Write() ? a.c.pData[0] & 1 : a.Bit());
  const bool first = !(a.f.pbValid && *a.f.pbValid);
  a.Store(&bit, 1);
  if (a.Write() || first) {
    a.Post(OE_DRAW_PLC_BIT_WRITEBACK);
    a.Record(a.type, bit);
  }
  return a.Write() ? a.WriteBackBit(bit) : nullptr;
}

PlcRequest* SetWord(ObjectRecord* o, const ArrivalContext& c) {
  return With(o, c, 0, [](const Arrival& a) { return WriteAddressWord(a, 1, Convert::EachWord, a.type); });
}

PlcRequest* ToggleSwitch(ObjectRecord* o, const ArrivalContext& c) {
  return With(o, c, c.nWhich, [](const Arrival& a) -> PlcRequest* {
    if (a.c.nWhich == 1) return WriteAddressBit(a);
    BitArrived(a, OE_DRAW_PLC_BIT, a.type);
    return nullptr;
  });
}

PlcRequest* MultiStatus(ObjectRecord* o, const ArrivalContext& c) {
  return With(o, c, c.nWhich, [](const Arrival& a) -> PlcRequest* {
    if (a.c.nWhich == 1) return WriteAddressWord(a, 1, Convert::EachWord, a.type);
    WordsArrived(a, 1, Convert::EachWord, OE_DRAW_PLC_WORD, a.type);
    return nullptr;
  });
}

// Objects with a word value and a bit of their own (inputs and their enable
// bit, samplers and displays and the trigger bit): bit access is the second
// address and a plain bit compare; `words` serves the word access.
template <typename Words>
PlcRequest* WordOrBit(ObjectRecord* o, const ArrivalContext& c, Words words) {
  const bool word = c.pRequest->bAccess == 1;
  return With(o, c, word ? 0 : 1, [&](const Arrival& a) -> PlcRequest* {
    if (word) return words(a);
    BitArrived(a, OE_DRAW_PLC_BIT, a.type);
    return nullptr;
  });
}

template <Convert Mode>
PlcRequest* Input(ObjectRecord* o, const ArrivalContext& c) {
  return WordOrBit(o, c, [](const Arrival& a) -> PlcRequest* {
    const INT words = Mode == Convert::None ? a.NodeWords() : NumberWords(a);
    WordsArrived(a, words, Mode, OE_DRAW_PLC_WORD, a.type);
    return a.Write() ? a.WriteBackWords(words) : nullptr;
  });
}

// Window objects: the read made when their window opens, answered from
// internal memory with force, calls the handler at once.
template <bool Bit>
PlcRequest* WindowObjectArrival(ObjectRecord* o, const ArrivalContext& c) {
  return With(o, c, 0, [](const Arrival& a) -> PlcRequest* {
    const bool init = a.c.pRequest->bTarget == 0 && a.Force();
    if (Bit) {
      const BYTE bit = BYTE(a.Bit());
      if (!a.Store(&bit, 1)) return nullptr;
      if (init) SendObjectEvent(a.c.nWindow, a.c.nIndex, OE_DRAW_PLC_BIT_WINDOW_INIT, 0);
      else a.Post(OE_DRAW_PLC_BIT);
      return nullptr;
    }
    WORD value = 0;
    if (a.Converted(&value, 1, Convert::EachWord) != 1 || !a.Store(&value, 2)) return nullptr;
    if (init) SendObjectEvent(a.c.nWindow, a.c.nIndex, OE_DRAW_PLC_WORD_WINDOW_INIT, 0);
    else a.Post(OE_DRAW_PLC_WORD);
    a.Record(a.type, value);
    return nullptr;
  });
}

PlcRequest* AlarmDisplay(ObjectRecord* o, const ArrivalContext& c) {
  constexpr INT kChangeType = 21;
  return With(o, c, c.nWhich, [](const Arrival& a) -> PlcRequest* {
    const INT words = std::min(ValueWords(a), a.NodeWords());
    if (a.c.nWhich == 1) return WriteAddressWord(a, words, Convert::EachWord, kChangeType);
    WordsArrived(a, words, Convert::EachWord, OE_DRAW_PLC_WORD, kChangeType);
    return nullptr;
  });
}

PlcRequest* Sampler(ObjectRecord* o, const ArrivalContext& c) {
  return WordOrBit(o, c, [](const Arrival& a) -> PlcRequest* {
    // Samples are taken every time, without a compare.
    WORD value[kCountMask + 1] = {};
    const INT n = a.Converted(value, std::min(ValueWords(a), kCountMask + 1), Convert::EachWord);
    a.ToBuffer(value, n * 2);
    if (a.f.pbValid) *a.f.pbValid = 1;
    a.Post(OE_DRAW_PLC_WORD);
    a.Record(a.type, value[0]);
    return nullptr;
  });
}

// The trigger bit lives in the sampling object; the engine answers it as the
// display's second address.
PlcRequest* PlotDisplay(ObjectRecord* o, const ArrivalContext& c) {
  return WordOrBit(o, c, [](const Arrival& a) -> PlcRequest* {
    WordsArrived(a, 1, Convert::EachWord, OE_DRAW_PLC_WORD_OFFSET, a.type);
    return nullptr;
  });
}

PlcRequest* RecipeTransfer(ObjectRecord* o, const ArrivalContext& c) {
  return With(o, c, 0, [](const Arrival& a) -> PlcRequest* {
    const INT n = a.Words(a.NodeWords());
    if (a.f.pbMode && *a.f.pbMode == 1) a.ToBuffer(a.c.pData, n * 2);
    a.Post(OE_DRAW_PLC_WORD_WRITEBACK);
    a.Record(a.type, a.c.pData[0]);
    return nullptr;
  });
}

PlcRequest* AlarmScan(ObjectRecord* o, const ArrivalContext& c) {
  constexpr INT kChangeType = 29;
  return With(o, c, 0, [o](const Arrival& a) -> PlcRequest* {
    if (ObjectImageValue(o, 6) & kWordModeFlag) {
      WORD value = 0;
      if (a.Converted(&value, 1, Convert::EachWord) != 1 || !a.Store(&value, 2)) return nullptr;
      a.Post(OE_DRAW_PLC_BIT);
      a.Record(kChangeType, value);
      return nullptr;
    }
    BitArrived(a, OE_DRAW_PLC_BIT, kChangeType);
    return nullptr;
  });
}

PlcRequest* PlcControl(ObjectRecord* o, const ArrivalContext& c) {
  constexpr INT kWordChange = 30;
  constexpr INT kBitChange = 20;
  return With(o, c, 0, [o](const Arrival& a) -> PlcRequest* {
    const INT action = INT(ObjectImageValue(o, 6));
    switch (action) {
      case 0: case 3: case 6: {
        if (action == 6) {
          // The block transfer's own read lands in the buffer; its own
          // writes (the data, then the cleared command word) are reported.
          if (a.c.pRequest->nBlockFlag != 0 && !a.Write()) a.ToBuffer(a.c.pData, a.Words(a.NodeWords()) * 2);
          if (a.c.pRequest->nBlockFlag != 0 || a.Write()) {
            a.Post(OE_DRAW_PLC_WORD);
            return a.Write() && a.c.pRequest->nBlockFlag == 0 ? a.WriteBackWords(1) : nullptr;
          }
          // While a transfer runs, the trigger block is not compared.
          if (a.f.pbState && *a.f.pbState) return nullptr;
        }
        if (a.Write()) return action == 3 ? a.WriteBackWords(a.NodeWords()) : nullptr;
        WORD value[4] = {};
        const INT n = a.Converted(value, std::min(ValueWords(a), 4), Convert::EachWord);
        if (n <= 0 || !a.Store(value, n * 2)) return nullptr;
        if (action != 6 && a.f.pnTarget) {
          *a.f.pnTarget = value[0] + linklocal::Read(linklocal::kWindowOffset);
        }
        a.Post(OE_DRAW_PLC_WORD);
        a.Record(kWordChange, value[0]);
        return nullptr;
      }
      case 7: {
        const bool armed = a.f.pbMode && *a.f.pbMode;
        const bool nodeFlag = a.c.pNode->bFlag == 1;
        if (a.Write()) {
          if (armed && nodeFlag) {
            a.Post(OE_DRAW_PLC_BIT, 2);
            return nullptr;
          }
          return a.WriteBackBit(a.c.pData[0] & 1);
        }
        if (armed && nodeFlag) {
          a.Post(OE_DRAW_PLC_BIT, 2);
          if (a.f.pbBuffer) {
            const INT bytes = std::min({a.Words(kTriggerBlockBytes / 2) * 2, a.f.nBufferBytes, kTriggerBlockBytes});
            ConvertByteOrder(1, 0, a.f.pbBuffer, reinterpret_cast<const BYTE*>(a.c.pData), size_t(std::max(bytes, 0)));
          }
        } else if (!armed && !nodeFlag) {
          if (a.f.pbMode) *a.f.pbMode = 1;
          if (a.f.pbState) *a.f.pbState = 0;
          const BYTE bit = BYTE(a.Bit());
          if (a.Store(&bit, 1)) a.Record(kBitChange, bit);
          a.Post(OE_DRAW_PLC_BIT, 1);
        }
        return nullptr;
      }
      case 1: case 2: case 4:
        // A written bit changes only its own bit of the read word.
        if (a.Write()) return a.WriteBackBit(a.c.pData[0] & 1);
        BitArrived(a, OE_DRAW_PLC_BIT, kBitChange);
        return nullptr;
      default:
        return nullptr;
    }
  });
}

PlcRequest* DataTransfer(ObjectRecord* o, const ArrivalContext& c) {
  return With(o, c, 0, [](const Arrival& a) -> PlcRequest* {
    const bool wordMode = a.f.pbMode && *a.f.pbMode == 1;
    // A read brings the source words (a bit-mode read counts words too); a
    // write's data is the destination's and leaves the source buffer alone.
    if (!a.Write()) a.ToBuffer(a.c.pData, a.Words(a.c.pRequest->nCount) * 2);
    if (!a.Write()) a.Post(OE_DRAW_PLC_WORD);
    else if (wordMode) a.Post(OE_DRAW_PLC_WORD_WRITEBACK);
    if (wordMode) a.Record(a.type, a.c.pData[0]);
    return nullptr;
  });
}

PlcRequest* Nothing(ObjectRecord*, const ArrivalContext&) { return nullptr; }

}  // namespace

void InitDataArrivalTable() {
  struct Entry {
    INT type;
    DataArrivalRoutine routine;
  };
  static constexpr Entry kEntries[] = {
    {6, BitLamp}, {7, OneWord}, {8, SetBit},
    {9, SetWord}, {10, ToggleSwitch}, {11, MultiStatus},
    {13, Input<Convert::WholeValue>}, {45, Input<Convert::WholeValue>}, {14, NumericData},
    {15, Input<Convert::None>}, {46, Input<Convert::None>}, {16, Text},
    {17, ManyWords}, {18, ManyWords}, {24, ManyWords},
    {25, ManyWords}, {19, WindowObjectArrival<false>}, {20, WindowObjectArrival<true>},
    {21, AlarmDisplay}, {28, AlarmDisplay}, {22, Sampler},
    {47, Sampler}, {23, PlotDisplay}, {48, PlotDisplay},
    {27, RecipeTransfer}, {29, AlarmScan}, {31, AlarmScan},
    {30, PlcControl}, {32, DataTransfer},
  };
  std::fill(std::begin(DataArrivalTable), std::end(DataArrivalTable), Nothing);
  for (const Entry& entry : kEntries) DataArrivalTable[entry.type] = entry.routine;
}
