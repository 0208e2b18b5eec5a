/*
 * Makes standalone copies of screen objects, finds free ids and renumbers groups as copies go into
 * a window. Each GroupRenumbering remembers its answers, so one instance must serve a whole batch
 * of copies.
 */
#include "editor/model/objectcopy.h"

#include <vector>

#include "editor/model/drawobject.h"
#include "editor/model/partobject.h"

namespace hmi {

CBaseObject* CopyObject(const CBaseObject& source) {
    // The class, not the type code, chooses the copy: a part's copy must
    // have the part's members for CopyFrom to fill.
    CBaseObject* copy = source.IsKindOf(RUNTIME_CLASS(CPartObject)) ? static_cast<CBaseObject*>(new CPartObject)
                                                                      : new CDrawObject;
    copy->CopyFrom(source);
    return copy;
}

DWORD FreeObjectId(BYTE type, const CObList& list) {
    const DWORD n = DWORD(list.GetCount());
    std::vector<bool> used(n, false);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const auto* object = static_cast<const CBaseObject*>(list.GetNext(pos));
        // Ids of n or more cannot change the answer: with three objects of this type using 0, 2
        // and 7, n is 3, 7 is passed over and 1 is returned.
        if (object->m_type == type && object->m_objectId < n) used[object->m_objectId] = true;
    }
    for (DWORD id = 0; id < n; ++id)
        if (!used[id]) return id;
    return n;
}

void GroupRenumbering::Apply(CBaseObject& copy) {
    constexpr DWORD kLastGroupNo = 255;
    if (!copy.m_grouped || copy.m_groupNo > kLastGroupNo) return;
    auto group = m_groups.find(copy.m_groupNo);
    // A refusal of -1 is remembered too, so later copies of that group stay ungrouped without
    // asking again.
    if (group == m_groups.end()) group = m_groups.emplace(copy.m_groupNo, m_freeNumber()).first;
    if (group->second < 0)
        copy.m_grouped = 0;
    else
        copy.m_groupNo = DWORD(group->second);
}

}  // namespace hmi
