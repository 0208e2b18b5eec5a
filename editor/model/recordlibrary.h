// Tag (.tgl) and label (.lbl) library files: an archive stream holding one
// object list of records, in list order.
#pragma once

#include "platform/base/clist.h"
#include "platform/base/cstring.h"

struct CRuntimeClass;

namespace hmi {

// Reads the library at `path` into the empty list `records`; every record must
// be of class `recordClass`. False when the file cannot be opened. A damaged
// file throws CArchiveException* (or CFileException*) and leaves `records`
// empty.
bool ReadRecordLibrary(const CString& path, const CRuntimeClass* recordClass, CObList& records);

// Writes the list to `path` through a temporary file beside it that is renamed
// over it, so a failed write keeps the previous file. False on failure.
bool WriteRecordLibrary(const CString& path, const CObList& records);

}  // namespace hmi
