// Text crosses into Qt only here, through the system's code page.
#pragma once

#include <QString>

#include "platform/base/cstring.h"

namespace hmi::ui {
QString ToQt(LPCTSTR text);
CString FromQt(const QString& text);
}  // namespace hmi::ui
