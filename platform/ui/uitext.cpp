#include "platform/ui/uitext.h"

namespace hmi::ui {

QString ToQt(LPCTSTR text) { return QString::fromLatin1(text ? text : ""); }

CString FromQt(const QString& text) {
  QByteArray bytes = text.toLatin1();
  return CString(bytes.constData(), int(bytes.size()));
}

}  // namespace hmi::ui
