// The system colours the list kit draws with (0x00BBGGRR).
#pragma once

#include "platform/base/types.h"

namespace hmi::adlon {

inline constexpr COLORREF kColorWindow = 0xFFFFFF;
inline constexpr COLORREF kColorWindowText = 0x000000;
inline constexpr COLORREF kColorHighlight = 0xD77800;
inline constexpr COLORREF kColorHighlightText = 0xFFFFFF;
inline constexpr COLORREF kColorButtonFace = 0xF0F0F0;
inline constexpr COLORREF kColorButtonHighlight = 0xFFFFFF;
inline constexpr COLORREF kColorButtonShadow = 0xA0A0A0;
inline constexpr COLORREF kColorGrid = 0x808080;  // red, green and blue 128
inline constexpr COLORREF kColorTransparent = 0x00FF00;  // pure green in image strips

}  // namespace hmi::adlon
