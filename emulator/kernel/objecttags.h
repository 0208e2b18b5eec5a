// The map from the two-letter object record tags of the project image to the
// kernel's internal object types and image record sizes.
#pragma once

#include "platform/base/types.h"

// Stores the tag's internal type and returns the record's body size (tag not
// counted). "XY" answers type 23 and "0Z" its own tag value; the window opener
// turns them into types 48 and 41. Any other tag raises system message 10007,
// halts the kernel, stores the tag as the type and answers 0.
INT ObjectTagToType(WORD tag, SHORT* type);
