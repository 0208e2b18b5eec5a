// The "General" page of a set-bit part: the bit it writes (kept in the
// part's read address) and when it writes it.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectSetBit : public CObjectPage {
public:
    CSetObjectSetBit();
};
