// The driver dispatch of the PLC link: the outside PLC driver library and the
// auxiliary driver library bound once at kernel start through their routine
// arrays, and one dispatcher per protocol action, which picks the auxiliary
// driver for a request of the auxiliary link, else the outside driver when
// the project selects it, else the built-in module of the project's PLC type.
// Off-line, requests are answered from simulated PLC memory after the time
// their bytes would take on the line.
#pragma once

#include <string>

#include "emulator/comm/driverarray.h"
#include "platform/base/types.h"

// The library names bound by name at kernel start ("Norrel.dll" and
// "Kelvo.dll", found in the program directory or the current directory).
void SetDriverLibraryNames(const std::string& plcDriver, const std::string& auxDriver);

// Kernel start: the outside PLC driver (only when the project's external-driver
// flag is set) and the auxiliary driver (auxiliary mode 2 or 3). A library or
// entry that cannot be found sets the driver start error.
void BindPlcDriver();
void BindAuxDriver();
BOOL IsExternalDriverBound();   // the project selected the outside driver
BOOL IsAuxDriverBound();        // the auxiliary entry ran
LumoDrvRoutineArray& PlcDriverArray();
LumoAuxDrvRoutineArray& AuxDriverArray();

// The dispatchers.
void DriverCommInit();
INT QueryPortMode();
INT QueryBitWriteMode();
void PlcAttach();
void DrvTimeoutDispatch();
void DriverNotify(INT code, INT event, LPARAM data);
void DriverWindowNotify(INT window, INT plcRanges);
void SendPlcRequest();
INT ReceivePlcReply(const BYTE* bytes, INT length);
// Bytes the reply in progress still needs at the least, as the built-in
// module receiving it knows (0 where it is another receiver's, or unknown).
INT ReplyBytesDue();
void CommTick();
// Whether CommTick calls a driver's or module's own tick.
bool CommTickRuns();
// Completes the request in flight as a good reply does (success, link idle,
// scheduler); nothing while the link is idle.
void CompleteCurrentRequest();
// Every 1 ms off-line: counts the simulated reply down and delivers it.
void OfflineReplyTick();
INT OfflineReplyCountdown();

// Resets the binding and fills g_stLinkHooks with the dispatchers.
void InstallDriverDispatch();
