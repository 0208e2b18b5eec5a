#include "emulator/objects/objecttables.h"

#include "emulator/objects/drawingobjects.h"
#include "emulator/objects/systemmessages.h"

#include "formats/objectfile.h"

ObjectConverter ObjectInitTable[kObjectTypeCount];

namespace {

constexpr INT kNoBehaviour[] = {0, 37, 42, 43, 44};
// Every type's converted fields fit with room for the run-time fields that
// the object families keep after them.
constexpr INT kObjectRecordSize = 256;

}  // namespace

void InitObjectHandlerTable() {
  // The behaviour of every other type joins here with its object family.
  for (INT type : kNoBehaviour) ObjectHandlerTable[type] = AlwaysTrue;
  InstallDrawingObjects();
  ObjectHandlerTable[34] = SystemMessageWindow;
}

void InstallObjectTables() {
  g_stKernelServices.pfnInitObjectInitTable = InitObjectInitTable;
  g_stKernelServices.pfnInitObjectHandlerTable = InitObjectHandlerTable;
  g_stKernelServices.pfnObjectRecordSize = ObjectRecordSize;
  g_stKernelServices.pfnInitObjectFromImage = InitObjectFromImage;
  g_stKernelServices.pfnGetObjectRect = ObjectBoundingRect;
}

INT ObjectRecordSize(INT) { return kObjectRecordSize; }

INT InitObjectFromImage(ObjectRecord* record, WORD tag, SHORT type, const BYTE* body) {
  using hmi::objfile::Tag;
  if (tag == Tag('E', 'D') || tag == Tag('E', 'L')) record->bVariant = kVariantEvent;
  else if (tag == Tag('A', 'B')) record->bVariant = kVariantAlarmBar;
  return InitObjectByType(record, body, type);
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
