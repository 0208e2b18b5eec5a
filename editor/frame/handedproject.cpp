/*
 * Extracts a project path from a command line, makes it absolute for another running editor, and
 * explains in words why a path cannot be opened. The quotes HandedProjectText adds are taken off
 * again by ProjectPathOf.
 */
#include "editor/frame/handedproject.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/base/cfile.h"
#include "platform/base/paths.h"

namespace hmi {

CString ProjectPathOf(const CString& cmdLine) {
    CString file = cmdLine;
    file.Trim();
    // The length test keeps a lone quote from serving as both ends; a quoted a.qpj has 7
    // characters and Mid keeps the inner 5.
    if (file.GetLength() >= 2 && file[0] == '"' && file[file.GetLength() - 1] == '"')
        file = file.Mid(1, file.GetLength() - 2);
    return file;
}

CString HandedProjectText(const CString& cmdLine, std::string_view currentDirectory) {
    const CString file = ProjectPathOf(cmdLine);
    if (file.IsEmpty()) return file;
    const std::string path = IsPathSeparator(file[0]) ? file.str() : JoinPath(currentDirectory, file.view());
    return CString(("\"" + path + "\"").c_str());
}

CString WhyNotAProjectFile(const CString& path) {
    namespace fs = std::filesystem;
    // Passing an error code keeps a failed status query from throwing.
    std::error_code error;
    const fs::file_status status = fs::status(ResolvePath(path.view()), error);
    const CString named = PathInText(path.view());
    if (!fs::exists(status)) return "Cannot open " + named + ": there is no such file.";
    if (fs::is_directory(status)) return "Cannot open " + named + ": it is a folder, not a project file.";
    if (CString(PathExtension(path.view()).c_str()).CompareNoCase(kProjectFileExtension) != 0)
        return "Cannot open " + named + ": it is not a project file (*" + kProjectFileExtension + ").";
    CFile file;
    // The type is tested before Open, so a pipe or device with the right extension is not opened.
    if (!fs::is_regular_file(status) || !file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return "Cannot open " + named + ": the file cannot be read.";
    return CString();
}

}  // namespace hmi
