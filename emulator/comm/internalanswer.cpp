/*
 * Answers requests for the panel's own memories without using the line. A request's device type
 * picks the memory, its kind picks read or write, and both leave their result in the shared reply
 * buffer of the link state, which the next request overwrites. Queued requests and the windows'
 * internal poll ranges are served and delivered at once, while AnswerMemoryRequest leaves the
 * reply in the buffer for its caller.
 */
#include "emulator/comm/internalanswer.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "emulator/comm/dataarrival.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/polllist.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectmessage.h"

namespace {

constexpr INT kSystemAddressFirst = 9000;
constexpr INT kClockFirst = 60000;
constexpr INT kClockLast = 60006;
constexpr INT kClockToRecipe = 0;
constexpr INT kRecipeToClock = 1;
constexpr INT kSamplerWindow = 1;

// Without the kernel hook the span is empty, so the range checks refuse any access to a word.
std::span<WORD> Memory(MemoryArea area) {
  return g_stKernelServices.pfnMemoryWords ? g_stKernelServices.pfnMemoryWords(area) : std::span<WORD>{};
}

// True when the words address to address + count - 1 overlap the clock words: from 59998, a count
// of 2 misses them and a count of 3 reaches 60000.
bool TouchesClock(INT address, INT count) { return address <= kClockLast && address + count > kClockFirst; }

void Clock(INT direction) {
  if (g_stKernelServices.pfnReadClockNow) g_stKernelServices.pfnReadClockNow(direction);
}

constexpr INT kRecipeWords = 65536;

// Also tests both accessors, so it must pass before RecipeFetch or RecipeStore is called.
// Subtracting the count from the limit avoids an overflow that address + count could have.
bool RecipeRangeOk(INT address, INT count) {
  return g_stKernelServices.pfnRecipeFetchWord && g_stKernelServices.pfnRecipeStoreWord && address >= 0 &&
         count >= 0 && address <= kRecipeWords - count;
}

WORD RecipeFetch(INT word) { return g_stKernelServices.pfnRecipeFetchWord(word); }
void RecipeStore(INT word, WORD value) { g_stKernelServices.pfnRecipeStoreWord(word, value); }

struct Target {
  MemoryArea area;
  bool bitWrite;   // the count is a bit number within one word
  bool recipe;
};

// The memory a device type names, and whether a write of it sets one bit.
bool TargetOf(BYTE deviceType, Target* target) {
  switch (deviceType) {
    case 0: *target = {MemoryArea::LocalBits, true, false}; return true;
    case 8: *target = {MemoryArea::LocalWords, false, false}; return true;
    case 120: case 140: *target = {MemoryArea::Recipe, true, true}; return true;
    case 121: case 141: *target = {MemoryArea::Recipe, false, true}; return true;
    case 122: *target = {MemoryArea::ServedBits, true, false}; return true;
    case 123: *target = {MemoryArea::ServedWords, false, false}; return true;
    default: return false;
  }
}

// Lowered only while AnswerMemoryRequest runs, which makes its refusals silent.
bool s_bReportRefusals = true;

bool Refuse() {
  if (s_bReportRefusals) RaiseSystemMessage(kInternalOutOfRange, kInternalOutOfRangeParam);
  return false;
}

bool Read(const PlcRequest& r, const Target& target) {
  // Reads of bit memories move the words that hold the bits.
  const INT words = r.nCount;
  // Must come before the fetch, so that the reply holds the clock words as just refreshed.
  if (target.recipe && TouchesClock(r.nAddress, words)) Clock(kClockToRecipe);
  if (target.recipe) {
    if (!RecipeRangeOk(r.nAddress, words) || words > kReplyDataWords) return Refuse();
    for (INT i = 0; i < words; ++i) g_stLinkState.awReplyData[i] = RecipeFetch(r.nAddress + i);
    SetReplyWordCount(words);
    return true;
  }
  const std::span<WORD> memory = Memory(target.area);
  // Negative values are ruled out first, because the casts to size_t would turn them into huge
  // numbers.
  if (r.nAddress < 0 || words < 0 || words > kReplyDataWords || size_t(r.nAddress) + size_t(words) > memory.size())
    return Refuse();
  std::memcpy(g_stLinkState.awReplyData, memory.data() + r.nAddress, size_t(words) * 2);
  SetReplyWordCount(words);
  return true;
}

// Recipe memory keeps each word in a cell of its own, so its words are moved
// one at a time through the kernel's cell accessors.
bool WriteRecipe(const PlcRequest& r, const Target& target) {
  if (!r.pData) return Refuse();
  if (target.bitWrite) {
    if (!RecipeRangeOk(r.nAddress, 1) || r.nCount < 0 || r.nCount > 15) return Refuse();
    // Bit number 3 gives mask 0x0008, so a word 0x0001 becomes 0x0009 when bit 0 of the data is
    // set. The other bits keep their value.
    const WORD mask = WORD(1u << r.nCount);
    const WORD word = RecipeFetch(r.nAddress);
    RecipeStore(r.nAddress, (r.pData[0] & 1) ? WORD(word | mask) : WORD(word & ~mask));
    g_stLinkState.awReplyData[0] = WORD(r.pData[0] & 1);
    SetReplyWordCount(1);
  } else {
    if (!RecipeRangeOk(r.nAddress, r.nCount) || r.nCount > kReplyDataWords) return Refuse();
    for (INT i = 0; i < r.nCount; ++i) {
      WORD value = 0;
      std::memcpy(&value, r.pData + size_t(i) * 2, 2);
      RecipeStore(r.nAddress + i, value);
      // Read back from the cell, so the reply shows what the memory now holds.
      g_stLinkState.awReplyData[i] = RecipeFetch(r.nAddress + i);
    }
    SetReplyWordCount(r.nCount);
  }
  // Runs after the store, since the clock is to take the new words. A bit write touches one word,
  // whatever its bit number.
  if (TouchesClock(r.nAddress, target.bitWrite ? 1 : r.nCount)) Clock(kRecipeToClock);
  return true;
}

// Stores the data, fills the reply, then tells the kernel or the link hooks. A refused write
// returns before it changes memory or notifies anyone.
bool Write(const PlcRequest& r, const Target& target) {
  if (target.recipe) return WriteRecipe(r, target);
  const std::span<WORD> memory = Memory(target.area);
  if (!r.pData || r.nAddress < 0 || size_t(r.nAddress) >= memory.size()) return Refuse();
  WORD* at = memory.data() + r.nAddress;
  if (target.bitWrite) {
    if (r.nCount < 0 || r.nCount > 15) return Refuse();
    const WORD mask = WORD(1u << r.nCount);
    *at = (r.pData[0] & 1) ? WORD(*at | mask) : WORD(*at & ~mask);
    // The reply of a write holds the values written: here the bit.
    g_stLinkState.awReplyData[0] = WORD(r.pData[0] & 1);
    SetReplyWordCount(1);
  } else {
    if (r.nCount < 0 || r.nCount > kReplyDataWords || size_t(r.nAddress) + size_t(r.nCount) > memory.size())
      return Refuse();
    std::memcpy(at, r.pData, size_t(r.nCount) * 2);
    std::memcpy(g_stLinkState.awReplyData, at, size_t(r.nCount) * 2);
    SetReplyWordCount(r.nCount);
  }
  if (r.bDeviceType == 0 || r.bDeviceType == 8) {
    // Bits are numbered through the whole memory: word 562, bit 8 is 562 * 16 + 8 = 9000, the
    // first address reported.
    const INT address = r.bDeviceType == 0 ? r.nAddress * 16 + r.nCount : r.nAddress;
    if (address >= kSystemAddressFirst && g_stKernelServices.pfnSystemAddressWrite)
      g_stKernelServices.pfnSystemAddressWrite(r.bDeviceType == 8, address, r.pData);
  } else if (g_stLinkHooks.pfnServedMemoryWritten) {
    g_stLinkHooks.pfnServedMemoryWritten(r.bDeviceType, r.nAddress, r.nCount, r.pData);
  }
  return true;
}

// A force of 1 marks each range; any other value clears the mark only with setForceZero and
// otherwise leaves it as it was. The mark is updated even on ranges that bitsOnly then skips.
void ServeRanges(PlcRequest* first, INT count, bool bitsOnly, INT force, bool setForceZero) {
  PlcRequest* range = first;
  for (INT i = 0; range && i < count; ++i, range = range->pNext) {
    if (force == 1) range->bForce = 1;
    else if (setForceZero) range->bForce = 0;
    if (!bitsOnly || range->bAccess == 0) ServeInternalRequest(*range);
  }
}

void RefreshWindow(INT window, bool bitsOnly, INT force, bool setForceZero) {
  if (WindowPollLists* lists = PollListsOf(window)) ServeRanges(lists->pInternalFirst, lists->nInternalCount, bitsOnly, force, setForceZero);
}

}  // namespace

void ServeInternalRequest(const PlcRequest& request) {
  // The copy keeps address, count and data pointer steady through the hooks and the delivery, even
  // if those change the caller's entry.
  const PlcRequest r = request;
  Target target{};
  if (!TargetOf(r.bDeviceType, &target)) return;
  // Bit 0 of the kind marks a write. Refused requests are not delivered, and unknown device types
  // are dropped without a message.
  const bool done = (r.bKind & 1) ? Write(r, target) : Read(r, target);
  if (done) InternalDataDeliver(r);
}

// Returns false for an unknown device type or a refusal, so the reply buffer counts only after
// true.
bool AnswerMemoryRequest(const PlcRequest& request) {
  Target target{};
  if (!TargetOf(request.bDeviceType, &target)) return false;
  s_bReportRefusals = false;
  const bool done = (request.bKind & 1) ? Write(request, target) : Read(request, target);
  s_bReportRefusals = true;
  return done;
}

// Takes at most one queued request per call. Serving it makes a refresh of the poll ranges due, as
// its write may have changed what they show.
void PlcReplyDistribute(INT force) {
  LinkState& s = g_stLinkState;
  if (InternalRequestCount() > 0) {
    PlcRequest request = TakeInternalRequest();
    request.bForce = BYTE(force);
    ServeInternalRequest(request);
    s.bRefreshDue = 1;
  } else if (!s.bRefreshDue) {
    return;
  }
  // With the object queue this full the refresh waits: bRefreshDue stays set, and a later call
  // does it even if no new request has come.
  if (GetObjectQueueCount() >= kBusyMessageCount) return;
  // Cleared before the ranges are served, so a refresh asked for meanwhile is kept for the next
  // call.
  s.bRefreshDue = 0;
  s.nRefreshCounter = 0;
  RefreshWindow(0, false, force, false);
  RefreshWindow(kSamplerWindow, true, force, false);
  for (INT window : OpenWindowList()) RefreshWindow(window, false, force, true);
}
