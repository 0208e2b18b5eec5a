// The ANSI code page. Text stays 8-bit bytes everywhere (double-byte texts
// included) and is converted to or from Unicode only where it meets the outside
// world: Qt (UTF-16) and the file system (UTF-8). The code page comes from
// $HMI_ACP and the system language from $HMI_LANGID, both read once.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/types.h"

using WCHAR = char16_t;

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// 1252 (default), 936, 950, 949 or 932. Without $HMI_ACP the language decides:
// Chinese (PRC) 936, Chinese (Taiwan) 950, Korean 949, Japanese 932.
UINT GetACP();

// $HMI_LANGID, decimal or 0x-prefixed hexadecimal; 1033 (US English) by default.
WORD GetSystemDefaultLangID();

// Whether the byte starts a double-byte character in the ANSI code page
// (or the given one). Always false for single-byte code pages and UTF-8.
BOOL IsDBCSLeadByte(BYTE byte);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE byte);

namespace hmi {

// The ANSI code page Windows gives a system language: Chinese (PRC, Singapore)
// 936, other Chinese 950, Korean 949, Japanese 932, anything else 1252.
UINT CodePageForLanguage(WORD langId);

// Conversions never fail: a byte sequence the code page does not define becomes
// U+FFFD (an undefined single byte of 1252 becomes the C1 control of the same
// value, so it survives a round trip); a character the code page cannot hold
// becomes '?' and sets *usedDefault.
std::u16string ToUtf16(std::string_view text, UINT codePage = CP_ACP);
std::string FromUtf16(std::u16string_view text, UINT codePage = CP_ACP, bool* usedDefault = nullptr);
std::string ToUtf8(std::string_view text, UINT codePage = CP_ACP);
std::string FromUtf8(std::string_view text, UINT codePage = CP_ACP, bool* usedDefault = nullptr);

// The longest prefix of at most maxBytes bytes that does not end inside a
// double-byte character.
size_t CharacterSafePrefix(std::string_view text, size_t maxBytes, UINT codePage = CP_ACP);

}  // namespace hmi
