// Library names and their files.
#pragma once

#include "platform/base/cstring.h"

namespace hmi {

// A library's name is the name of its file in the program directory's
// Library folder, held as the file system spells it. The stores that keep it
// (a project, a group library file, the profile) keep code-page text: the
// name is read from them through LibraryNameFromStore, which takes the
// spelling of the file it names on disk, and written through
// LibraryNameToStore (hmi::PathFromStore, hmi::TextForStore).
// `startDir` is the program directory (CEditorContext::m_startDir).
CString LibraryFilePath(const CString& startDir, const CString& name, const char* extension);  // extension with its dot
CString LibraryNameFromStore(const CString& startDir, const CString& stored, const char* extension);
CString LibraryNameToStore(const CString& name);

}  // namespace hmi
