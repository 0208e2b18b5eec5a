#include "editor/model/recordlibrary.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "editor/model/namedrecords.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"

namespace hmi {

namespace {
// The archive buffer the library commands have always used.
constexpr int kArchiveBuffer = 3200;
}  // namespace

bool ReadRecordLibrary(const CString& path, const CRuntimeClass* recordClass, CObList& records) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    SerializeRecords(records, ar, recordClass);
    return true;
}

bool WriteRecordLibrary(const CString& path, const CObList& records) {
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store, kArchiveBuffer);
        // Storing only reads the list.
        SerializeRecords(const_cast<CObList&>(records), ar, nullptr);
        ar.Close();
    }
    const auto length = size_t(memory.GetLength());
    std::unique_ptr<BYTE, decltype(&std::free)> bytes(memory.Detach(), &std::free);
    return WriteWholeFileAtomic(ResolvePath(static_cast<LPCTSTR>(path)),
                                std::string_view(reinterpret_cast<const char*>(bytes.get()), length));
}

}  // namespace hmi
