// The Parts menu's list commands: the list dialog of a list object type
// (alarm scan 29, PLC control 37, event log 41, data transfer 42) with the
// document's current tool set to the type while it runs, so the objects it
// adds get that type, and the System Message dialog (30). Either way the
// select tool (0) is in force afterwards.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/styles.h"

class CKDDoc;

namespace hmi {

// Whether the type is one of the list commands' types.
bool IsListObjectType(BYTE type);
// Runs the type's dialog on the document; answers the dialog's result.
INT_PTR RunListObjectCommand(CKDDoc& doc, BYTE type);

}  // namespace hmi
