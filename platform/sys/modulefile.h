// Where programs and shared libraries named the system's way are found: a
// name without a folder is looked for in the program directory, then in the
// current directory; a name with a folder is taken relative to the current
// directory. Letters match without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hmi::sys {

// The first of fileNames (names without folder) that exists as a regular file
// in the folder of `folder` (when not empty) or else the default places, as a
// path the file system knows; empty when none exists.
std::string FindModuleFile(std::string_view folder, const std::vector<std::string>& fileNames);

// name without a trailing suffix such as ".exe" or ".dll" (any case); unchanged when it has none.
std::string WithoutSuffix(std::string_view name, std::string_view suffix);

}  // namespace hmi::sys
