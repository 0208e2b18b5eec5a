// Kept out of the unity batches: the process calls and the window layer name
// their show commands alike.
#include "editor/ui/toolcommands.h"
#include "platform/sys/process.h"

namespace hmi::editor {

void StartLauncherProcess(const CString& commandLine) { WinExec(commandLine, SW_SHOW); }

}  // namespace hmi::editor
