// The "Numeric" page of numeric input and numeric data parts: the display
// format, the digits, the input range and the conversion to engineering
// units.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectNumeric : public CObjectPage {
public:
    CSetObjectNumeric();
};
