// Writes an 8-bit indexed image as a PNG file: the palette as its PLTE chunk,
// the rows unfiltered in stored (uncompressed) deflate blocks, so no
// compression library is needed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/base/types.h"

// The file's bytes; pixels holds width x height palette indices, rows top first.
std::vector<BYTE> EncodeIndexedPng(INT width, INT height, const BYTE* pixels, const std::array<COLORREF, 256>& palette);
bool WriteIndexedPng(const std::string& path, INT width, INT height, const BYTE* pixels,
                     const std::array<COLORREF, 256>& palette);
