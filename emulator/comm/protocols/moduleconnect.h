// The keep-alive read of the modules that keep a connection to their PLC: a
// base window that shows no PLC data still makes the link exchange frames.
#pragma once

#include "platform/base/types.h"

// Registers one word read of device type 1 at address 0, owned by no object,
// in base window `window`.
void ModuleKeepAliveRead(INT window);
