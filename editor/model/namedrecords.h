// The project's tag and label lists: CObLists that own records with a name
// (CTagObject, CLabelObject). Lists edited by hand are kept sorted by name
// without regard to case; imports append in file order, so a list may hold
// equal names and code that looks one up takes the first exact match.
#pragma once

#include "platform/base/clist.h"
#include "platform/base/cstring.h"
#include "platform/base/nocase.h"

class CArchive;
struct CRuntimeClass;

namespace hmi {

// Inserts before the first record whose name is greater without regard to
// case, so equal names keep their order of arrival. Returns its position.
template <class Record>
POSITION InsertByName(CObList& list, Record* record) {
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        POSITION here = pos;
        const auto* other = static_cast<const Record*>(list.GetNext(pos));
        if (CompareNoCase(static_cast<LPCTSTR>(other->m_name), static_cast<LPCTSTR>(record->m_name)) > 0)
            return list.InsertBefore(here, record);
    }
    return list.AddTail(record);
}

// The first record whose name equals `name` byte for byte, or null.
template <class Record>
Record* FindByExactName(const CObList& list, const CString& name) {
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        auto* record = static_cast<Record*>(list.GetNext(pos));
        if (record->m_name == name) return record;
    }
    return nullptr;
}

// Zero-based place of a record in the list, -1 when it is not there.
int IndexOfRecord(const CObList& list, const CObject* record);

// Deletes every record and empties the list.
void DeleteRecords(CObList& list);

// Storing writes the list as an object list. Loading appends the stored
// records; each must be of class `recordClass`, else the archive throws
// badClass. When the read fails, the records it had read are deleted and the
// list is as before.
void SerializeRecords(CObList& list, CArchive& ar, const CRuntimeClass* recordClass);

}  // namespace hmi
