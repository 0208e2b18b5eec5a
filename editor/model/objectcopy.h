// Copies of screen objects and the ids objects take in a window's list:
// what adding, pasting and the undo history share.
#pragma once

#include <functional>
#include <map>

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

// Copies put into a window keep their groups apart from the window's own: the
// first copy of a source group (0..255) takes the number `freeNumber` answers
// at that moment (copies already appended count), later copies of that group
// share it, and -1 (no number free) leaves them ungrouped.
class GroupRenumbering {
public:
    explicit GroupRenumbering(std::function<int()> freeNumber) : m_freeNumber(std::move(freeNumber)) {}
    void Apply(CBaseObject& copy);

private:
    std::function<int()> m_freeNumber;
    std::map<DWORD, int> m_groups;
};

}  // namespace hmi
