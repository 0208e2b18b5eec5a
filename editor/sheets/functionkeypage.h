// The "General" page of a function key: what a touch does.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectFunctionKey : public CObjectPage {
public:
    CSetObjectFunctionKey();
};
