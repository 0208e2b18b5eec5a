#include "emulator/comm/bitword.h"

#include "emulator/comm/linkstate.h"
#include "emulator/kernel/kernelservices.h"

namespace {

constexpr WORD kSetBit = 8;
constexpr WORD kToggleSwitch = 10;

// The word of the range that reads the bit, `pair` rounding down to an even
// word; `held` gets the number of the range's words from there on.
WORD* RangeWord(bool pair, INT* held = nullptr) {
  const PlcRequest& r = CurrentRequest();
  const PollAddressNode* node = r.pFirstNode;
  const KernelServices& s = g_stKernelServices;
  if (!node || node->nOwner == -1 || !s.pfnGetWindowObject || !s.pfnGetArrivalFields) return nullptr;
  ObjectRecord* object = s.pfnGetWindowObject(r.nWindow, node->nOwner & kOwnerIndexMask);
  const WORD type = object ? *reinterpret_cast<const WORD*>(object) : 0;
  if (type != kSetBit && type != kToggleSwitch) return nullptr;
  PlcArrivalFields fields;
  const INT which = (DWORD(node->nOwner) & kOwnerSecondAddress) ? 1 : 0;
  if (!s.pfnGetArrivalFields(object, type, which, &fields) || !fields.pReadRange || !fields.pReadRange->pData) return nullptr;
  const PlcRequest& range = *fields.pReadRange;
  const INT address = fields.pReadNode ? fields.pReadNode->nAddress : node->nAddress;
  INT at = address - range.nBaseAddress;
  if (pair) at &= ~1;
  if (at < 0 || at >= range.nCount) return nullptr;
  if (held) *held = range.nCount - at;
  return reinterpret_cast<WORD*>(range.pData) + at;
}

WORD* ForwardedWord() {
  const PlcRequest& r = CurrentRequest();
  return r.bKind >= 2 && r.pData ? reinterpret_cast<WORD*>(r.pData) + 1 : nullptr;
}

}  // namespace

WORD GetBitWordValue(WORD fallback) {
  const WORD* word = GetBitWordPointer(nullptr);
  return word ? *word : fallback;
}

WORD* GetBitWordPointer(WORD* fallback) {
  if (WORD* word = ForwardedWord()) return word;
  WORD* word = RangeWord(false);
  return word ? word : fallback;
}

// A range of an odd number of words may hold only the pair's first word: it
// then goes into the caller's pair, whose second word stays as the caller set
// it, and nothing is read past the range.
WORD* GetBitPairPointer(WORD* fallback) {
  if (WORD* word = ForwardedWord()) return word;
  INT held = 0;
  WORD* word = RangeWord(true, &held);
  if (!word) return fallback;
  if (held >= 2 || !fallback) return word;
  *fallback = *word;
  return fallback;
}
