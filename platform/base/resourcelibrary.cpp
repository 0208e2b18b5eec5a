/*
 * Keeps one program-wide finder function and passes look-ups to it, giving nullptr while none is
 * set.
 */
#include "platform/base/resourcelibrary.h"

namespace hmi {

namespace {
ResourceFinder g_finder = nullptr;
}  // namespace

void UseResourceFinder(ResourceFinder finder) { g_finder = finder; }

const void* FindInResourceLibrary(ResourceKind kind, UINT id) { return g_finder ? g_finder(int(kind), id) : nullptr; }

}  // namespace hmi
