// The optional model list file ModelName.txt: double-quoted tokens in pairs
// (model code in decimal, display name), up to ten pairs, ended by a token
// "End", "END" or "end". Text outside the quotes is ignored.
#pragma once

#include <array>
#include <string_view>

#include "platform/base/cstring.h"

namespace hmi {

inline constexpr int kModelListSize = 10;
// Longer tokens are cut to this many bytes.
inline constexpr int kModelTokenMax = 78;

// Reads the file's bytes over the list. Entries the file gives replace the
// list's; after an end marker that follows at least one entry, the names of
// the remaining entries are emptied (an empty name ends the list). Without a
// marker, or with one before any entry, the later entries keep their values.
// Every byte is examined (a marker whose closing quote ends the file counts),
// and an entry changes only once both its code and its name were read.
void ParseModelNameFile(std::string_view text, std::array<int, kModelListSize>& codes,
                        std::array<CString, kModelListSize>& names);

// Reads the file at `path` (any case, '\\' accepted) over the list; a file that
// cannot be opened leaves the list as it is.
void ReadModelNameFile(const CString& path, std::array<int, kModelListSize>& codes,
                       std::array<CString, kModelListSize>& names);

}  // namespace hmi
