// The kernel's module inits, in the fixed order KernelInit runs them. Modules
// join the table in their slot as they are built; a slot whose module is not
// part of the build yet is absent, named only by a comment.
#pragma once

#include <span>

#include "platform/base/types.h"

struct KernelModuleInit {
  INT nSlot;            // position in the fixed order (1 to 31)
  const char* pszName;
  void (*pfnInit)();
};

// Slot of the project load: later slots run only once an image is loaded.
inline constexpr INT kLoadProjectSlot = 3;

std::span<const KernelModuleInit> KernelInitTable();
