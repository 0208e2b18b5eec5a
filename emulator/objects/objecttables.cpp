#include "emulator/objects/objecttables.h"

ObjectConverter ObjectInitTable[kObjectTypeCount];

namespace {

constexpr INT kNoBehaviour[] = {0, 37, 42, 43, 44};

}  // namespace

void InitObjectHandlerTable() {
  // The behaviour of every other type joins here with its object family.
  for (INT type : kNoBehaviour) ObjectHandlerTable[type] = AlwaysTrue;
}

void InstallObjectTables() {
  g_stKernelServices.pfnInitObjectInitTable = InitObjectInitTable;
  g_stKernelServices.pfnInitObjectHandlerTable = InitObjectHandlerTable;
}

INT InitObjectByType(ObjectRecord* record, const BYTE* body, SHORT type) {
  record->wType = WORD(type);
  if (type < 1 || type >= kObjectTypeCount) {
    RaiseSystemMessage(10004, 10100);
    return -1;
  }
  return ObjectInitTable[type](record, body);
}

INT AlwaysTrue(INT, INT, ObjectRecord*, INT, LPARAM) {
  return 1;
}
