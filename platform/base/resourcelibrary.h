// A resource library: a shared library that holds a program's resources
// (texts, dialogs, menus, key tables, tool bars and pictures, e.g. in
// another language), made from resource files like the program's own with
// cmake's hmi_resource_library. Once a program uses one, every look-up of a
// resource asks the library first; what it lacks comes from the program's
// own tables.
#pragma once

#include "platform/base/types.h"

namespace hmi {

enum class ResourceKind : int { String = 1, Dialog, Menu, Accelerators, ToolBar, Picture };

// What a resource library exports under kResourceFinderSymbol: its resource
// of a kind by id (the table the resource files register), nullptr when it
// has none.
inline constexpr char kResourceFinderSymbol[] = "hmi_resource_find";
using ResourceFinder = const void* (*)(int kind, UINT id);

// The library whose resources the program uses from now on; nullptr: the
// program's own only.
void UseResourceFinder(ResourceFinder finder);
// The resource from the library in use; nullptr when none is used or it lacks it.
const void* FindInResourceLibrary(ResourceKind kind, UINT id);

}  // namespace hmi
