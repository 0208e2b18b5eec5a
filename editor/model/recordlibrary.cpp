/*
 * Loads and stores a list of records as one archive stream; both directions go through
 * SerializeRecords, which keeps their formats in step.
 */
#include "editor/model/recordlibrary.h"

#include "editor/model/archivefile.h"
#include "editor/model/namedrecords.h"
#include "platform/base/carchive.h"

namespace hmi {

bool ReadRecordLibrary(const CString& path, const CRuntimeClass* recordClass, CObList& records) {
    CFile file;
    // Others may read the file meanwhile but not write it.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
    CArchive ar(&file, CArchive::load, kLibraryArchiveBuffer);
    SerializeRecords(records, ar, recordClass);
    return true;
}

bool WriteRecordLibrary(const CString& path, const CObList& records) {
    // Storing only reads the list.
    return WriteArchiveFile(path, [&](CArchive& ar) { SerializeRecords(const_cast<CObList&>(records), ar, nullptr); });
}

}  // namespace hmi
