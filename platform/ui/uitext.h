// Text crosses into Qt only here, through the system's code page.
#pragma once

#include <QList>
#include <QString>

#include "platform/base/cstring.h"

namespace hmi::ui {
// Code-page text; a path joined in with hmi::PathInText is spelled as the
// file system spells it.
QString ToQt(LPCTSTR text);
CString FromQt(const QString& text);
// The letters of the text that the code page cannot hold (FromQt gives '?'
// for each), each once, in the order they first come.
QString LettersOutsideCodePage(const QString& text);
// File paths cross as the file system spells them (see platform/base/paths.h),
// never '?' for a letter the code page cannot hold.
CString PathFromQt(const QString& path);
QString PathToQt(LPCTSTR path);
// A path shown for the user to read or change, as it is held: the file
// system is not asked.
QString PathTextToQt(LPCTSTR path);
// Copies text into a caller's buffer of size bytes, cut and always terminated.
void CopyText(const CString& text, LPTSTR buffer, int size);
}  // namespace hmi::ui
