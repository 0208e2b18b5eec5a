// Whole files in the archive encoding (library files): read through a loading
// archive with the damage caught, written through a storing archive into a
// temporary file beside the target and then put in place by a rename, so a
// failed write never destroys the previous file.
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

// False when the temporary file cannot be made (`write` is then not called),
// when `write` throws, or when the file cannot be replaced; the file that was
// there is then kept as it was. `bufferSize` is the storing archive's buffer.
bool WriteArchiveFile(const CString& path, const std::function<void(CArchive&)>& write,
                      int bufferSize = kLibraryArchiveBuffer);

}  // namespace hmi
