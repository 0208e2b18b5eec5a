// Escape and Enter belong to a dialog whatever control inside it has the
// focus.
#pragma once

namespace hmi::ui {
// Hands Escape and Enter pressed in a control of a top-level dialog window to
// the dialog window (its OnKeyDown), unless the control claims the key (an
// editable multi-line text's Enter, a label being edited). Qt's start
// installs it, so the application's PreTranslateMessage filter, installed
// after it, still sees every key first; the first dialog installs it where
// no program started Qt.
void WatchDialogKeys();
}  // namespace hmi::ui
