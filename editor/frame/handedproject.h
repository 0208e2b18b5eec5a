// A project file handed to the running editor from outside: named on a
// later start's command line, or dropped on the main frame. What the command
// line names, what a later start hands over, and why a path names no project
// file the editor could open. Plain text and file checks, without windows.
#pragma once

#include <string_view>

#include "platform/base/cstring.h"

namespace hmi {

// The extension of the project files a hand-over may name.
inline constexpr const char* kProjectFileExtension = ".qpj";

// The project file a command line names (blanks and one pair of enclosing
// quotes taken off); empty when none.
CString ProjectPathOf(const CString& cmdLine);
// What a later start started in currentDirectory hands over: the path its
// command line names, quoted, a relative one taken from currentDirectory;
// empty when the command line names none.
CString HandedProjectText(const CString& cmdLine, std::string_view currentDirectory);
// Why path names no project file the editor could open ("Cannot open
// <path>: ..."; missing, a folder, another extension, unreadable); empty
// when it names a readable project file.
CString WhyNotAProjectFile(const CString& path);

}  // namespace hmi
