// Every kernel and object module the emulator runs with. Kept apart from the
// window code: the driver tables use names that the UI toolkit's headers
// reserve as macros.
#include "emulator/comm/driverdispatch.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/touchintake.h"
#include "emulator/kernel/whiteboard.h"
#include "emulator/objects/macrointerpreter.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/systemmessages.h"

namespace hmi::shell {

void InstallEmulatorKernel() {
  InstallObjectTables();
  InstallScreenManager();
  InstallSystemMessages();
  InstallMacroInterpreter();
  InstallPanelMemory();
  InstallKernelTimers();
  InstallPlcConnection();
  InstallTouchIntake();
  InstallWhiteboard();
  InstallDriverDispatch();
}

}  // namespace hmi::shell
