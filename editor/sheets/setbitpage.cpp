#include "editor/sheets/setbitpage.h"

#include "editor/sheets/sheetids.h"

CSetObjectSetBit::CSetObjectSetBit() : CObjectPage(IDD_OBJ_SET_BIT) {}
