#include "platform/ui/uitext.h"

#include <algorithm>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/base/paths.h"

namespace hmi::ui {

QString ToQt(LPCTSTR text) {
  std::u16string wide = ToUtf16(text ? text : "");
  return QString::fromUtf16(wide.data(), qsizetype(wide.size()));
}

CString FromQt(const QString& text) {
  return CString(FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()))));
}

CString PathFromQt(const QString& path) { return CString(hmi::PathFromNative(path.toStdString()).c_str()); }

QString PathToQt(LPCTSTR path) { return QString::fromStdString(hmi::ResolvePath(path ? path : "")); }

QString PathTextToQt(LPCTSTR path) { return QString::fromStdString(hmi::PathToNativeText(path ? path : "")); }

void CopyText(const CString& text, LPTSTR buffer, int size) {
  if (!buffer || size <= 0) return;
  int n = std::min(text.GetLength(), size - 1);
  std::memcpy(buffer, static_cast<LPCTSTR>(text), std::size_t(n));
  buffer[n] = '\0';
}

}  // namespace hmi::ui
