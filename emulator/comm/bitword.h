// The word that holds the bit the current request writes, for protocol
// modules that must write whole words: a forwarded request carries it as its
// second data word; a set bit or toggle switch finds it in the read range of
// its address; anything else uses the module's default.
#pragma once

#include "platform/base/types.h"

WORD GetBitWordValue(WORD fallback);
WORD* GetBitWordPointer(WORD* fallback);
// The first word of the 32-bit pair that holds the bit.
WORD* GetBitPairPointer(WORD* fallback);
