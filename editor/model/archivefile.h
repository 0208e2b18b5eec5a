// Whole files in the archive encoding (library files): read through a loading
// archive with the damage caught, written through a storing archive into
// memory and then put in place by a temporary file and a rename, so a failed
// write never destroys the previous file.
#pragma once

#include <functional>

#include "platform/base/cstring.h"

class CArchive;

namespace hmi {

// The archive buffer the library commands have always used.
inline constexpr int kLibraryArchiveBuffer = 3200;

enum class ArchiveRead { kRead, kCannotOpen, kEmpty, kDamaged };

// Opens `path` and lets `read` take the stream. A file of length 0 is not
// read. An archive or file error thrown by `read` is caught: kDamaged.
ArchiveRead ReadArchiveFile(const CString& path, const std::function<void(CArchive&)>& read);

// False when the stream cannot be made or the file cannot be replaced.
bool WriteArchiveFile(const CString& path, const std::function<void(CArchive&)>& write);

}  // namespace hmi
