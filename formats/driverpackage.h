// The driver package (Drivers\*.pds): a 44-byte little-endian header, then the
// PLC type text, the panel driver code and the PC driver library. The editor
// reads the text part, the compiler copies the code part, the launcher splits
// text and library into Norrel.plb and Norrel.dll, and the package tools write
// all of it; this header is the one place that fixes the layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/bytes.h"
#include "platform/base/types.h"

namespace hmi::pds {

inline constexpr size_t kHeaderSize = 44;

// Field offsets in the header.
inline constexpr size_t kOffsetText = 0;  // 12 bytes, not interpreted
inline constexpr size_t kTextLength = 12;
inline constexpr size_t kOffsetReserved12 = 12;
inline constexpr size_t kOffsetPlcId = 16;
inline constexpr size_t kOffsetAuxFlag = 20;
inline constexpr size_t kOffsetMarker = 24;
inline constexpr size_t kOffsetTextSize = 28;
inline constexpr size_t kOffsetCodeSize = 32;
inline constexpr size_t kOffsetLibrarySize = 36;
inline constexpr size_t kOffsetReserved40 = 40;

// The marker at offset 24 that says the panel driver code part is stored
// scrambled: the bytes "SCRL" in file order. Any other value means plain.
inline constexpr DWORD kScrambleMarker = 0x4C524353;

// Folder and extension of packages in the program directory.
inline constexpr char kFolder[] = "Drivers";
inline constexpr char kExtension[] = ".pds";

struct Header {
    BYTE text[kTextLength] = {};
    DWORD reserved12 = 0;
    DWORD plcId = 0;
    DWORD auxFlag = 0;       // nonzero: the package's PLC types are auxiliary device types
    DWORD marker = 0;        // kScrambleMarker when the code part is scrambled
    DWORD textSize = 0;      // PLC type text part
    DWORD codeSize = 0;      // panel driver code part
    DWORD librarySize = 0;   // PC driver library part
    DWORD reserved40 = 0;

    bool IsScrambled() const { return marker == kScrambleMarker; }
    bool IsAuxiliary() const { return auxFlag != 0; }

    // Where each part starts, and the length of a package with all its parts.
    uint64_t TextOffset() const { return kHeaderSize; }
    uint64_t CodeOffset() const { return TextOffset() + textSize; }
    uint64_t LibraryOffset() const { return CodeOffset() + codeSize; }
    uint64_t TotalSize() const { return LibraryOffset() + librarySize; }

    // Whether every part lies inside a file of `fileLength` bytes.
    bool FitsIn(uint64_t fileLength) const { return TotalSize() <= fileLength; }
};

inline Header ReadHeader(const BYTE* p) {
    Header h;
    for (size_t i = 0; i < kTextLength; ++i) h.text[i] = p[kOffsetText + i];
    h.reserved12 = GetLE32(p + kOffsetReserved12);
    h.plcId = GetLE32(p + kOffsetPlcId);
    h.auxFlag = GetLE32(p + kOffsetAuxFlag);
    h.marker = GetLE32(p + kOffsetMarker);
    h.textSize = GetLE32(p + kOffsetTextSize);
    h.codeSize = GetLE32(p + kOffsetCodeSize);
    h.librarySize = GetLE32(p + kOffsetLibrarySize);
    h.reserved40 = GetLE32(p + kOffsetReserved40);
    return h;
}

inline void WriteHeader(BYTE* p, const Header& h) {
    for (size_t i = 0; i < kTextLength; ++i) p[kOffsetText + i] = h.text[i];
    PutLE32(p + kOffsetReserved12, h.reserved12);
    PutLE32(p + kOffsetPlcId, h.plcId);
    PutLE32(p + kOffsetAuxFlag, h.auxFlag);
    PutLE32(p + kOffsetMarker, h.marker);
    PutLE32(p + kOffsetTextSize, h.textSize);
    PutLE32(p + kOffsetCodeSize, h.codeSize);
    PutLE32(p + kOffsetLibrarySize, h.librarySize);
    PutLE32(p + kOffsetReserved40, h.reserved40);
}

// The scramble of a panel driver code part: each byte's nibbles exchanged,
// then (from 200 bytes on) the first hundred bytes exchanged with the next
// hundred. The routine is its own inverse, so it scrambles and unscrambles.
inline void SwapDriverCode(BYTE* code, size_t n) {
  for (size_t i = 0; i < n; ++i) code[i] = BYTE((code[i] << 4) | (code[i] >> 4));
  if (n < 200) return;
  for (size_t i = 0; i < 100; ++i) {
    const BYTE b = code[i];
    code[i] = code[i + 100];
    code[i + 100] = b;
  }
}

// A whole package from its parts: the header as given with the three part
// sizes set, then the parts. A header that asks for a scrambled code part
// gets the plain code scrambled. Parts of 4 GiB or more do not fit a size
// field: the result is then empty.
inline std::string BuildPackage(Header h, std::string_view text, std::string_view code, std::string_view library) {
  constexpr uint64_t kMaxPart = 0xFFFFFFFFu;
  if (text.size() > kMaxPart || code.size() > kMaxPart || library.size() > kMaxPart) return {};
  h.textSize = DWORD(text.size());
  h.codeSize = DWORD(code.size());
  h.librarySize = DWORD(library.size());
  std::string bytes(kHeaderSize, '\0');
  WriteHeader(reinterpret_cast<BYTE*>(bytes.data()), h);
  bytes.append(text);
  const size_t codeAt = bytes.size();
  bytes.append(code);
  if (h.IsScrambled()) SwapDriverCode(reinterpret_cast<BYTE*>(bytes.data()) + codeAt, code.size());
  bytes.append(library);
  return bytes;
}

}  // namespace hmi::pds
