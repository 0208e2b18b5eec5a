// A frame sent again as it stands, without a new announcement: on the link's
// socket when the link runs over one and it is connected, else through the
// port object's raw write.
#pragma once

#include "platform/base/types.h"

// Returns 0.
INT SendRawFrame(const BYTE* bytes, INT length);
