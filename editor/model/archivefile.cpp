#include "editor/model/archivefile.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"

namespace hmi {

ArchiveRead ReadArchiveFile(const CString& path, const std::function<void(CArchive&)>& read) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return ArchiveRead::kCannotOpen;
    try {
        if (file.GetLength() == 0) return ArchiveRead::kEmpty;
        CArchive ar(&file, CArchive::load, kLibraryArchiveBuffer);
        read(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return ArchiveRead::kDamaged;
    }
    return ArchiveRead::kRead;
}

bool WriteArchiveFile(const CString& path, const std::function<void(CArchive&)>& write) {
    CMemFile memory;
    try {
        CArchive ar(&memory, CArchive::store, kLibraryArchiveBuffer);
        write(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    const auto length = size_t(memory.GetLength());
    std::unique_ptr<BYTE, decltype(&std::free)> bytes(memory.Detach(), &std::free);
    return WriteWholeFileAtomic(ResolvePath(static_cast<LPCTSTR>(path)),
                                std::string_view(reinterpret_cast<const char*>(bytes.get()), length));
}

}  // namespace hmi
