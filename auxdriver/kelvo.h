// Kelvo, the auxiliary driver library: a Modbus RTU master for the emulator's
// auxiliary link. Its entry fills the ten routine slots of the auxiliary
// routine array; everything it works on comes through the host block.
#pragma once

#include "emulator/comm/driverarray.h"

#define KELVO_API extern "C" __attribute__((visibility("default")))

KELVO_API void LumoAuxDrv_Entry(LumoAuxDrvRoutineArray* array);

// Exported beside the entry; the emulator uses none of them.
class __attribute__((visibility("default"))) CKelvo {
 public:
  CKelvo();
  CKelvo& operator=(const CKelvo&);
};
KELVO_API int fnKelvo();
KELVO_API int nKelvo;
