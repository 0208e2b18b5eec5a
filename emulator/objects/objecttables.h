// The tables indexed by internal object type (0 to 48): the converters that
// fill a run-time record from its image record, and the handlers. KernelInit
// fills them once, through the entries that InstallObjectTables puts into the
// kernel's services.
#pragma once

#include "emulator/kernel/kernelservices.h"
#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

// Loads a record's fields from the image bytes after the tag; returns the
// number of image bytes consumed.
using ObjectConverter = INT (*)(ObjectRecord* record, const BYTE* body);

extern ObjectConverter ObjectInitTable[kObjectTypeCount];

void InitObjectInitTable();
void InitObjectHandlerTable();
// Makes KernelInit fill the tables above in its object-table slot.
void InstallObjectTables();

// Stores `type` in the record, then runs its converter. Types outside 1 to 48
// raise system message 10004 (10100) and answer -1.
INT InitObjectByType(ObjectRecord* record, const BYTE* body, SHORT type);

// The converted fields of a record, found by the image byte they were loaded
// from: the address field loaded from image byte n (null when the record's type
// loads none there), and the 8-, 16- or 32-bit value (0 when none).
PlcAddressRef* ObjectAddressAt(ObjectRecord* record, INT imageOffset);
DWORD ObjectImageValue(const ObjectRecord* record, INT imageOffset);

// Builds a record from its image record for the window opener: the tag picks
// the variant of the types that share one ("ED", "EL" event; "AB" alarm bar),
// then the type's converter runs.
INT InitObjectFromImage(ObjectRecord* record, WORD tag, SHORT type, const BYTE* body);
// Room the window opener gives every run-time record.
INT ObjectRecordSize(INT type);
// The bounding rectangle of a record whose type has one (window pixels).
BOOL ObjectBoundingRect(const ObjectRecord* record, KernelRect* rect);

// What the object families add per type: where the data arrival keeps the
// value of an object's first or second address (false: the type keeps none),
// linking an object that writes an address to the range and node that read it,
// and the room its run-time record needs (0: the common size).
using ArrivalFieldsRoutine = BOOL (*)(ObjectRecord* object, INT second, PlcArrivalFields* fields);
using PollLinkRoutine = void (*)(ObjectRecord* object, INT second, PlcRequest* range, PollAddressNode* node);
extern ArrivalFieldsRoutine ObjectArrivalFieldsTable[kObjectTypeCount];
extern PollLinkRoutine ObjectPollLinkTable[kObjectTypeCount];
extern INT ObjectRecordSizeTable[kObjectTypeCount];

// The handler of objects without behaviour: does nothing and answers 1.
INT AlwaysTrue(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
