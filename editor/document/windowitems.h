// How the project tells the editor's window tree that a window's objects
// changed. The tree lives in the user interface above the document and
// installs its refresh here; without one nothing is refreshed (tools,
// tests and the short-lived projects of Compress and the decompiler).
#pragma once

#include <functional>

namespace hmi {

// clearOnly: remove the window's object items without listing them again.
using WindowItemsRefresh = std::function<void(int window, int clearOnly)>;

// Installs the refresh and gives back the one it replaces.
WindowItemsRefresh SetWindowItemsRefresh(WindowItemsRefresh refresh);
void RefreshWindowItems(int window, int clearOnly);

}  // namespace hmi
