/*
 * Lists the init steps of the kernel's modules as one constant table, which KernelInitTable hands
 * out for the caller to run from top to bottom. An entry calls a kernel function directly, goes
 * through Link() to the communication, or goes through a g_stKernelServices pointer that may be
 * empty. The steps share the loaded image: the project load in slot 3 comes before the steps that
 * read system parameters, such as the pool setup in slot 9.
 */
#include "emulator/kernel/kernelinittable.h"

#include "emulator/kernel/alarmhistory.h"
#include "emulator/kernel/imageloader.h"
#include "emulator/kernel/imagetables.h"

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/printeroutput.h"
#include "emulator/kernel/touchintake.h"
#include "emulator/kernel/screenmanager.h"
#include "formats/systemparameters.h"

namespace {

// Lets a table entry stay in place when its module has not filled its pointer: a null service is
// skipped without an error. Link() entries differ, since they abort when no link is installed.
void CallService(void (*service)()) {
  if (service) service();
}

void InitPools() {
  // A compressed object file had the pools made from its head before the
  // image was expanded into them.
  if (g_stKernelImage.bPoolsMade) return;
  // Both sizes come from the system-parameter copy, which reads as 0 while no image is loaded, so
  // this step must stay behind the project load. PopupSlotCount has already raised a negative
  // count to 0.
  PoolInit(PopupSlotCount(), SystemParameterByte(hmi::sysparam::kTaskBar));
}

// Position in the array sets the order; nSlot only labels it, and entries that share a number,
// such as the three of slot 28, follow each other as written. The lambdas capture nothing, so they
// convert to plain function pointers, and they look up Link() or the service pointer only when
// run. The table can therefore exist before either is installed.
const KernelModuleInit kTable[] = {
    {1, "KernelHaltReset", KernelHaltReset},
    {2, "RecipeMemoryLoad", RecipeMemoryLoad},
    {3, "LoadProjectFile", [] { LoadProjectFile(); }},
    // The kernel's own link state starts over with the network state.
    {4, "NetworkStateReset", [] { NetworkStateReset(); PlcConnectionReset(); PanelDeviceReset(); }},
    {4, "NetworkRoleInit", NetworkRoleInit},
    {5, "LinkReceiveInit", [] { Link().LinkReceiveInit(); }},
    {5, "NetReceiveRingInit", [] { Link().NetReceiveRingInit(); }},
    {6, "TimerSecondTableReset", TimerSecondTableReset},
    {7, "TouchStateReset", TouchStateReset},
    {8, "LinkStateReset", [] { Link().LinkStateReset(); }},
    {8, "CommPauseStart", [] { Link().CommPauseStart(); }},
    {9, "PoolInit", InitPools},
    {10, "ScreenInit", ScreenInit},
    {11, "AlarmHistoryInit", [] { InstallAlarmHistory(); AlarmHistoryInit(OE_SYSTEM_INITIAL); }},
    {12, "AuxReceiveInit", [] { Link().AuxReceiveInit(); }},
    {12, "AuxReceiveCountInit", [] { Link().AuxReceiveCountInit(); }},
    {13, "TaskBarInit", [] { CallService(g_stKernelServices.pfnTaskBarInit); }},
    {14, "TouchCaptureReset", TouchCaptureReset},
    {15, "InputFocusInit", [] { CallService(g_stKernelServices.pfnInputFocusInit); }},
    {16, "ObjectMessageInit", ObjectMessageInit},
    {17, "PlcRequestQueueReset", [] { Link().PlcRequestQueueReset(); }},
    {17, "PlcCommandQueueReset", [] { Link().PlcCommandQueueReset(); }},
    {17, "PollListInit", [] { Link().PollListInit(); }},
    {18, "ResourceTablesReset", ResourceTablesReset},
    {19, "ClearModuleRequests", [] { Link().ClearModuleRequests(); }},
    {20, "ResetClipRect", ResetClipRect},
    {20, "ResetDrawState", ResetDrawState},
    {21, "ScreenManagerInit", ScreenManagerInit},
    {22, "LinkTimingInit", [] { Link().LinkTimingInit(); }},
    {23, "SetShowWindowMode", [] { SetShowWindowMode(0); }},
    {24, "PrinterStateReset", PrinterStateReset},
    {25, "CpuMonitorReset", [] { CpuMonitorReset(); BacklightReset(); }},
    {26, "LocalMemoryReset", LocalMemoryReset},
    {27, "ResetPreviousWindow", [] { CallService(g_stKernelServices.pfnResetPreviousWindow); }},
    {28, "InitObjectInitTable", [] { CallService(g_stKernelServices.pfnInitObjectInitTable); }},
    {28, "InitDataArrivalTable", [] { Link().InitDataArrivalTable(); }},
    {28, "InitObjectHandlerTable", [] { CallService(g_stKernelServices.pfnInitObjectHandlerTable); }},
    // 28 InitObjectDescribeTable and InitEventNameTable (monitor support)
    {29, "ReceiveHookReset", [] { Link().ReceiveHookReset(); }},
    {30, "MsCounterReset", MsCounterReset},
    {30, "TimerMsTableReset", TimerMsTableReset},
    {31, "MarkKernelReady", MarkKernelReady},
};

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run.
std::span<const KernelModuleInit> KernelInitTable() {
  return kTable;
}
