// Private profile files (".ini") with the Windows calls' rules. A file named
// without a folder lives in the Windows directory (hmi::WindowsDirectory);
// a name with a folder is used as it is. Names are found without regard to case.
//
// Reading: sections and keys compare without regard to case; the value is
// trimmed and loses one pair of enclosing quotes ('' or ""); a missing file,
// section or key gives the default (NULL: empty) with its trailing blanks cut.
// At most size - 1 bytes are copied, never half a double-byte character, and
// the buffer is always terminated; the result is the number of bytes copied.
// A NULL section lists the section names, a NULL key the section's key names,
// each ended by a NUL and the list by a second one; a list that does not fit
// is cut and ends with two NULs, and the result is then size - 2.
//
// Writing: the file and the section are created as needed and every other
// line is kept as it was. A NULL value deletes the key, a NULL key the section.
// The file is replaced atomically. Names or values that would break the file's
// line structure (line breaks, '=' or a leading '[' or ';' in a key, ']' in a
// section) are refused.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/types.h"

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName);

// The value's leading decimal number with its sign (digits after it ignored,
// no digits: 0); the default when the key is missing or its value empty.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

namespace hmi {

// The file-system path of a private profile file.
std::string PrivateProfilePath(std::string_view fileName);

}  // namespace hmi
