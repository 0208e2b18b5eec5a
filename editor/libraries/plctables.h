// The start-up order of the PLC tables: the PLC type file, then the driver
// packages, then the communication defaults, all from the program directory.
#pragma once

#include "platform/base/cstring.h"

class CPLCTypeLIB;
class CPLCDefault;

void LoadPlcTables(CPLCTypeLIB& lib, CPLCDefault& defaults, const CString& programDir);
