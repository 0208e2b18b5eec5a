// ASCII comparisons without regard to case, as file names, profile sections and
// keys are compared. Bytes above 127 compare as they are, so double-byte text
// is never folded.
#pragma once

#include <string>
#include <string_view>

namespace hmi {

constexpr char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// <0, 0 or >0 as a sorts before, with or after b.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualNoCase(std::string_view a, std::string_view b);
// The text with A-Z folded to a-z: a key under which equal names meet.
std::string FoldedAscii(std::string_view text);

}  // namespace hmi
