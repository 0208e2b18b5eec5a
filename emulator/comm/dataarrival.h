// Delivery of a finished request's data to the objects that read its
// addresses: per internal object type one routine converts the words, compares
// them with what the object last saw, and only on a change (or a first value,
// or the object's own write, or a forced delivery) posts a drawing event and a
// data-change record. A routine that wrote a value back into a read range
// returns that range, and the delivery runs once more over it so every other
// reader of the address sees the new value at once.
#pragma once

#include "platform/base/types.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/plcrequest.h"

// One node's share of a delivery.
struct ArrivalContext {
  INT nWindow = 0;
  INT nIndex = 0;                   // the owning object
  INT nWhich = 0;                   // 0 first address, 1 second address
  const WORD* pData = nullptr;      // the words at the node's offset
  INT nWords = 0;                   // how many of them the reply carried
  const PlcRequest* pRequest = nullptr;
  PollAddressNode* pNode = nullptr;
};

// Replies for a window's requests are delivered only for device types below this.
inline constexpr INT kDeliverBelowDeviceType = 201;

using DataArrivalRoutine = PlcRequest* (*)(ObjectRecord* object, const ArrivalContext& context);

extern DataArrivalRoutine DataArrivalTable[kObjectTypeCount];

void InitDataArrivalTable();
// The current request's reply (the reply data buffer) after a success.
void PlcDataDeliver();
// An internally answered request, from the reply data buffer.
void InternalDataDeliver(const PlcRequest& request);
