// Text crosses into Qt only here, through the system's code page.
#pragma once

#include <QString>

#include "platform/base/cstring.h"

namespace hmi::ui {
QString ToQt(LPCTSTR text);
CString FromQt(const QString& text);
// File paths cross as the file system spells them: a name the code page
// cannot hold is kept so (see hmi::PathFromNative), never '?' in its place.
CString PathFromQt(const QString& path);
QString PathToQt(LPCTSTR path);
// A path shown for the user to read or change (PathToNativeText): the names
// as PathFromQt keeps them, and the file system is not asked.
QString PathTextToQt(LPCTSTR path);
// Copies text into a caller's buffer of size bytes, cut and always terminated.
void CopyText(const CString& text, LPTSTR buffer, int size);
}  // namespace hmi::ui
