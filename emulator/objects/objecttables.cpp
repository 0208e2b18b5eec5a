/*
 * Keeps the per-type tables that drive window objects and routes the kernel's calls into them.
 * InstallObjectTables hands the kernel its entry points. Through these the kernel later has the
 * tables filled, asks how much room a record needs, and converts the record from its image bytes.
 * After that, data arrival and poll registration look up the type's own routine by index. The
 * tables are shared by the object families, whose install routines write their entries directly.
 */
#include "emulator/objects/objecttables.h"

#include <algorithm>

#include "emulator/objects/activeinput.h"
#include "emulator/objects/alarmdisplays.h"
#include "emulator/objects/asciiobjects.h"
#include "emulator/objects/drawingobjects.h"
#include "emulator/objects/functionkeys.h"
#include "emulator/objects/gauges.h"
#include "emulator/objects/lamps.h"
#include "emulator/objects/monitorindicators.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/movingshapes.h"
#include "emulator/objects/numericdata.h"
#include "emulator/objects/numericinput.h"
#include "emulator/objects/plccontrol.h"
#include "emulator/objects/printserver.h"
#include "emulator/objects/setobjects.h"
#include "emulator/objects/switches.h"
#include "emulator/objects/systemmessages.h"
#include "emulator/objects/taskbar.h"
#include "emulator/objects/transferobjects.h"
#include "emulator/objects/trends.h"
#include "emulator/objects/windowobjects.h"

#include "formats/objectfile.h"

ObjectConverter ObjectInitTable[kObjectTypeCount];
ArrivalFieldsRoutine ObjectArrivalFieldsTable[kObjectTypeCount];
PollLinkRoutine ObjectPollLinkTable[kObjectTypeCount];
// Static storage starts at zero, so a type that no family fills in keeps 0 here and a null routine
// in the tables above.
INT ObjectRecordSizeTable[kObjectTypeCount];

namespace {

constexpr INT kNoBehaviour[] = {0, 37, 42, 43, 44};
// Every type's converted fields fit with room for the run-time fields that
// the object families keep after them.
constexpr INT kObjectRecordSize = 256;

// The range test comes before the table lookup, and a type without a routine answers FALSE just
// like a null argument.
BOOL GetArrivalFields(ObjectRecord* object, INT type, INT second, PlcArrivalFields* fields) {
  if (!object || !fields || type < 0 || type >= kObjectTypeCount || !ObjectArrivalFieldsTable[type]) return FALSE;
  return ObjectArrivalFieldsTable[type](object, second, fields);
}

void LinkPollRange(ObjectRecord* object, INT type, INT second, PlcRequest* range, PollAddressNode* node) {
  if (object && type >= 0 && type < kObjectTypeCount && ObjectPollLinkTable[type])
    ObjectPollLinkTable[type](object, second, range, node);
}

}  // namespace

// Besides handlers, a family may set its arrival, poll link and record size entries here, as
// InstallPlcControl does for type 30, so this has to run before records are sized or linked.
void InitObjectHandlerTable() {
  // The behaviour of every other type joins here with its object family.
  for (INT type : kNoBehaviour) ObjectHandlerTable[type] = AlwaysTrue;
  InstallAlarmDisplays();
  InstallDrawingObjects();
  InstallGauges();
  InstallLamps();
  InstallMovingShapes();
  InstallNumericData();
  InstallNumericInput();
  InstallAsciiObjects();
  InstallSetObjects();
  InstallSwitches();
  InstallTrends();
  InstallFunctionKeys();
  InstallWindowObjects();
  InstallTaskBar();
  InstallMonitorIndicators();
  InstallPlcControl();
  InstallTransferObjects();
  InstallPrintServer();
  ObjectHandlerTable[34] = SystemMessageWindow;
  // The monitors' tables follow the handlers.
  InitObjectDescribeTable();
  InitEventNameTable();
}

void InstallObjectTables() {
  g_stKernelServices.pfnInitObjectInitTable = InitObjectInitTable;
  g_stKernelServices.pfnInitObjectHandlerTable = InitObjectHandlerTable;
  g_stKernelServices.pfnObjectRecordSize = ObjectRecordSize;
  g_stKernelServices.pfnInitObjectFromImage = InitObjectFromImage;
  g_stKernelServices.pfnGetObjectRect = ObjectBoundingRect;
  g_stKernelServices.pfnGetArrivalFields = GetArrivalFields;
  g_stKernelServices.pfnLinkPollRange = LinkPollRange;
  g_stKernelServices.pfnInputFocusInit = InputFocusInit;
  InstallMonitorSupport();
  InstallTaskBarServices();
}

INT ObjectRecordSize(INT type) {
  if (type < 0 || type >= kObjectTypeCount) return kObjectRecordSize;
  // The table can only enlarge a record: an entry of 0 or 100 gives 256, one of 300 gives 300.
  return std::max(kObjectRecordSize, ObjectRecordSizeTable[type]);
}

INT InitObjectFromImage(ObjectRecord* record, WORD tag, SHORT type, const BYTE* body) {
  using hmi::objfile::Tag;
  // Other tags leave bVariant as the opener's zero fill set it.
  if (tag == Tag('E', 'D') || tag == Tag('E', 'L')) record->bVariant = kVariantEvent;
  else if (tag == Tag('A', 'B')) record->bVariant = kVariantAlarmBar;
  return InitObjectByType(record, body, type);
}

INT InitObjectByType(ObjectRecord* record, const BYTE* body, SHORT type) {
  // Stored even when the type is refused below, so a type of -1 leaves 65535 in wType.
  record->wType = WORD(type);
  // Type 0 is refused here although it has a handler.
  if (type < 1 || type >= kObjectTypeCount) {
    RaiseSystemMessage(10004, 10100);
    return -1;
  }
  return ObjectInitTable[type](record, body);
}

INT AlwaysTrue(INT, INT, ObjectRecord*, INT, LPARAM) {
  return 1;
}
