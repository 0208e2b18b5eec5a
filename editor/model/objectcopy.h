// Copies of screen objects and the ids objects take in a window's list:
// what adding, pasting and the undo history share.
#pragma once

#include "platform/base/clist.h"
#include "platform/base/types.h"

class CBaseObject;

namespace hmi {

// A new object of the source's class with the source's settings, as
// CopyFrom gives them: no id, dominant flag or pin.
CBaseObject* CopyObject(const CBaseObject& source);

// The lowest id from 0 up that no object of `type` in the list uses,
// counting only ids below the list's length n; n when 0..n-1 are all taken.
DWORD FreeObjectId(BYTE type, const CObList& list);

}  // namespace hmi
