// The "General" page of a moving shape: the words it reads, how they move
// the shape, its states and its input and scaling ranges.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectMovingShape : public CObjectPage {
public:
    CSetObjectMovingShape();
};
