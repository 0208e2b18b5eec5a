/*
 * Spreads the words of a finished request over the objects that own its address nodes.
 * PlcDataDeliver takes them from the reply buffer, InternalDataDeliver from there or from the
 * request's own buffer. Both end in Deliver, which makes one pass over the nodes and at most one
 * more over a range a routine returned. InitDataArrivalTable must run first, since types with an
 * empty table entry are skipped.
 */
#include "emulator/comm/dataarrival.h"

#include <algorithm>
#include <cstring>

#include "emulator/comm/linkstate.h"
#include "emulator/kernel/objectmessage.h"

DataArrivalRoutine DataArrivalTable[kObjectTypeCount];

namespace {

ObjectRecord* WindowObject(INT window, INT index) {
  return g_stKernelServices.pfnGetWindowObject ? g_stKernelServices.pfnGetWindowObject(window, index) : nullptr;
}

// One pass over a request's nodes; `words` is what `data` holds from `base` on.
PlcRequest* DeliverPass(const PlcRequest& request, const WORD* data, INT words, INT base) {
  PlcRequest* result = nullptr;
  PollAddressNode* node = request.pFirstNode;
  for (INT i = 0; node && i < request.nNodeCount; ++i, node = node->pNext) {
    if (node->nOwner == -1) continue;
    // With base 100 and 3 words, address 102 gives offset 2 and is served; 103 gives 3 and is
    // skipped.
    const INT offset = node->nAddress - base;
    if (offset < 0 || offset >= words) continue;   // never past what the reply carried
    const INT index = node->nOwner & kOwnerIndexMask;
    ObjectRecord* object = WindowObject(request.nWindow, index);
    if (!object) continue;
    // Without the engine's lookup, the record's first word serves as its type.
    const INT type = g_stKernelServices.pfnGetObjectRecordType ? g_stKernelServices.pfnGetObjectRecordType(object)
                                                                : INT(*reinterpret_cast<const WORD*>(object));
    if (type < 0 || type >= kObjectTypeCount || !DataArrivalTable[type]) continue;
    ArrivalContext context;
    context.nWindow = request.nWindow;
    context.nIndex = index;
    context.nWhich = (DWORD(node->nOwner) & kOwnerSecondAddress) ? 1 : 0;
    context.pData = data + offset;
    context.nWords = words - offset;
    context.pRequest = &request;
    context.pNode = node;
    result = DataArrivalTable[type](object, context);
  }
  return result;
}

void Deliver(const PlcRequest& request, const WORD* data, INT words) {
  if (!request.pFirstNode) return;
  PlcRequest* again = DeliverPass(request, data, words, request.pFirstNode->nAddress);
  if (!again || request.bNoSecondPass == 1 || !again->pFirstNode || !again->pData) return;
  const PlcRequest range = *again;
  // The result is dropped, so a write-back during this pass cannot start a third.
  DeliverPass(range, reinterpret_cast<const WORD*>(range.pData), range.nCount, range.pFirstNode->nAddress);
}

}  // namespace

void PlcDataDeliver() {
  const PlcRequest request = CurrentRequest();
  const INT words = std::min(g_stLinkState.nReplyWords, kReplyDataWords);
  Deliver(request, g_stLinkState.awReplyData, words);
}

void InternalDataDeliver(const PlcRequest& request) {
  if (request.nWindow > 0 && (!WindowStillCurrent(request) || request.bDeviceType >= kDeliverBelowDeviceType)) return;
  const WORD* data = g_stLinkState.awReplyData;
  INT words = std::min(g_stLinkState.nReplyWords, kReplyDataWords);
  // A read for window 2 or above first refreshes the request's own buffer, at most nCount words,
  // and is delivered from there; a negative count gives 0 words.
  if ((request.bKind & 1) == 0 && request.nWindow >= 2 && request.pData) {
    words = std::clamp(std::min(request.nCount, words), 0, words);
    std::memcpy(request.pData, data, size_t(words) * 2);
    data = reinterpret_cast<const WORD*>(request.pData);
  }
  Deliver(request, data, words);
}
