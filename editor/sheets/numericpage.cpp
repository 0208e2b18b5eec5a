#include "editor/sheets/numericpage.h"

#include "editor/sheets/sheetids.h"

CSetObjectNumeric::CSetObjectNumeric() : CObjectPage(IDD_OBJ_NUMERIC) {}
