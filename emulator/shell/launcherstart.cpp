// The launcher's start at close, kept apart from the window headers (their
// show constants clash with the process layer's).
#include <string>

#include "platform/sys/process.h"

namespace hmi::shell {

void StartLauncherCommand(const std::string& command) { ::WinExec(command.c_str(), SW_SHOWNORMAL); }

}  // namespace hmi::shell
