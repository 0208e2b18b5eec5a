/*
 * Adds a one-word read to the base-window pool, with -1 as owner because no object takes the
 * value.
 */
#include "emulator/comm/protocols/moduleconnect.h"

#include "emulator/comm/polllist.h"
#include "emulator/objects/objectrecord.h"

void ModuleKeepAliveRead(INT window) {
  PlcAddressRef address;
  address.bDeviceType = 1;
  address.dwAddress = 0;
  address.bQualifier = 1;
  RegisterWordRead(window, kBaseWindowPool, &address, -1, 1);
}
