// COLORREF values to and from Qt's colours, for controls that take colours.
#pragma once

#include <QColor>

#include "platform/gdi/surface.h"

namespace hmi::ui {
inline QColor ToQColor(COLORREF color) { return QColor::fromRgb(QRgb(0xFF000000u | hmi::gdi::PixelFromColor(color))); }
inline COLORREF FromQColor(const QColor& color) { return hmi::gdi::ColorFromPixel(DWORD(color.rgb() & 0xFFFFFFu)); }
}  // namespace hmi::ui
