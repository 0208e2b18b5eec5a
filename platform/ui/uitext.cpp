/*
 * Converts between the program's byte strings and QString. Ordinary text goes through UTF-16 and
 * the code page, while paths pass as UTF-8 bytes, so their letters are not lost.
 */
#include "platform/ui/uitext.h"

#include <algorithm>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/base/paths.h"

namespace hmi::ui {

QString ToQt(LPCTSTR text) {
  if (text && hmi::HasPathInText(text)) return QString::fromStdString(hmi::ShownText(text));
  std::u16string wide = ToUtf16(text ? text : "");
  return QString::fromUtf16(wide.data(), qsizetype(wide.size()));
}

CString FromQt(const QString& text) {
  return CString(FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()))));
}

QString LettersOutsideCodePage(const QString& text) {
  QString letters;
  // Walks whole code points, since a letter above U+FFFF takes two UTF-16 units and must be tested
  // as one.
  for (const uint letter : text.toUcs4()) {
    const char32_t code = letter;
    const QString one = QString::fromUcs4(&code, 1);
    if (letters.contains(one)) continue;
    bool lost = false;
    FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(one.utf16()), size_t(one.size())), CP_ACP, &lost);
    if (lost) letters += one;
  }
  return letters;
}

CString PathFromQt(const QString& path) { return CString(path.toStdString().c_str()); }

QString PathToQt(LPCTSTR path) { return QString::fromStdString(hmi::ResolvePath(path ? path : "")); }

QString PathTextToQt(LPCTSTR path) { return QString::fromStdString(path ? path : ""); }

void CopyText(const CString& text, LPTSTR buffer, int size) {
  if (!buffer || size <= 0) return;
  // One byte is held back for the terminator: "Hello" into a buffer of 4 gives "Hel".
  int n = std::min(text.GetLength(), size - 1);
  std::memcpy(buffer, static_cast<LPCTSTR>(text), std::size_t(n));
  buffer[n] = '\0';
}

}  // namespace hmi::ui
