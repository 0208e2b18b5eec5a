#include "editor/sheets/movingshapepage.h"

#include "editor/sheets/sheetids.h"

CSetObjectMovingShape::CSetObjectMovingShape() : CObjectPage(IDD_OBJ_MOVING_SHAPE) {}
