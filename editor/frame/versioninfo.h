// The version information of a module, read at start-up: the fixed part of
// its version block, the language and code page of its first translation,
// and its strings ("ProductVersion" ...).
#pragma once

#include <array>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CVersionInfo {
public:
    // Reads the version block of the module loaded under moduleName (the
    // program itself for nullptr). FALSE when no such module is loaded, it
    // stores no block, or the block's fixed part cannot be had or lacks its
    // signature.
    BOOL Read(LPCSTR moduleName);
    // The string of key in the first translation's table; empty when nothing
    // was read or the block has no such string.
    CString GetString(LPCSTR key) const;

    std::array<BYTE, 52> m_fixed{};
    WORD m_language = 0;
    WORD m_codePage = 1252;
    std::vector<BYTE> m_buffer;
};
