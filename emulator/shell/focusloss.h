// The monitors that close when the user leaves them for another window
// (the Search dialog, the Message Monitor): a watch on the dialog's window
// that calls back once the window, having been the active one, stops being
// it.
#pragma once

#include <functional>

class CWnd;

namespace hmi::shell {

// Watches the dialog's window from now on (till the window goes).
void WatchFocusLoss(CWnd& dialog, std::function<void()> onLoss);

}  // namespace hmi::shell
