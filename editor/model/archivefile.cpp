#include "editor/model/archivefile.h"

#include "platform/base/carchive.h"
#include "platform/base/cfile.h"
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

bool WriteArchiveFile(const CString& path, const std::function<void(CArchive&)>& write, int bufferSize) {
    // The archive goes straight into a file beside the target, which replaces
    // it once whole: a library of full-screen pictures runs to hundreds of MB
    // and is never held in memory as well.
    return WriteReplacingFile(ResolvePath(static_cast<LPCTSTR>(path)), [&write, bufferSize](CFile& file) {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, bufferSize);
        write(ar);
        ar.Close();
        return true;
    });
}

}  // namespace hmi
