// The PLC type the tag dialogs name devices in: the open project's slot of
// the editor's PLC type library.
#pragma once

#include "platform/base/types.h"

class CPLCTypeLIB;

namespace hmi {

// The editor's library; an empty one before start-up has loaded it.
const CPLCTypeLIB& EditorPlcTypes();
// The open project's slot; 0xFFFF (no slot) without a project.
WORD ActivePlcType();

}  // namespace hmi
