// Maps the font faces the system's texts name onto families installed here
// (Liberation's metric twins first, then DejaVu; WenQuanYi for the
// double-byte faces), so layouts keep their proportions.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace hmi::gdi {

// The installed family to use for a face; an empty face picks by the pitch
// and family byte of the font. A face with no entry is handed on unchanged.
QString SubstituteFace(const char* face, BYTE pitchAndFamily);

// The families installed here, in the code page, sorted, for the font
// choices a program offers. Needs a QGuiApplication.
std::vector<std::string> InstalledFontFamilies();

}  // namespace hmi::gdi
