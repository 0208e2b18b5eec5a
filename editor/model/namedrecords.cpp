/*
 * Finds, deletes and archives records that a CObList holds by pointer; loading collects them in a
 * temporary list first.
 */
#include "editor/model/namedrecords.h"

#include "platform/base/carchive.h"

namespace hmi {

int IndexOfRecord(const CObList& list, const CObject* record) {
    int index = 0;
    for (POSITION pos = list.GetHeadPosition(); pos; ++index)
        if (list.GetNext(pos) == record) return index;
    return -1;
}

void DeleteRecords(CObList& list) {
    while (!list.IsEmpty()) delete list.RemoveHead();
}

void SerializeRecords(CObList& list, CArchive& ar, const CRuntimeClass* recordClass) {
    if (ar.IsStoring()) {
        list.Serialize(ar);
        return;
    }
    CObList read;
    try {
        for (DWORD n = ar.ReadCount(); n > 0; --n) {
            // InsertByName and FindByExactName read m_name without a null test, so no null may
            // enter the list.
            CObject* record = ar.ReadObject(recordClass);
            // A null tag is a valid archive entry but no record.
            if (!record) ar.ThrowArchiveException(CArchiveException::badIndex);
            read.AddTail(record);
        }
    } catch (...) {
        DeleteRecords(read);
        throw;
    }
    // Only the pointers are copied across; from here the caller's list owns the records.
    list.AddTail(&read);
}

}  // namespace hmi
