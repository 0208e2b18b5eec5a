#include "editor/model/librarynames.h"

#include <algorithm>
#include <cstring>

#include "platform/base/paths.h"

namespace hmi {

namespace {
// Spelled as the editor has always spelled it ("<program dir>\\Library"),
// so the paths it shows and reports keep their form.
std::string LibraryFolder(const CString& startDir) { return (startDir + "\\Library").str(); }
}  // namespace

CString LibraryFilePath(const CString& startDir, const CString& name, const char* extension) {
    return (LibraryFolder(startDir) + "\\" + (name + extension).str()).c_str();
}

CString LibraryNameFromStore(const CString& startDir, const CString& stored, const char* extension) {
    if (stored.IsEmpty()) return stored;
    const std::string folder = LibraryFolder(startDir);
    const std::string file = PathFromStore((stored + extension).view(), folder).substr(JoinPath(folder, "").size());
    return file.substr(0, file.size() - std::min(file.size(), std::strlen(extension))).c_str();
}

CString LibraryNameToStore(const CString& name) { return TextForStore(name.view()).c_str(); }

}  // namespace hmi
