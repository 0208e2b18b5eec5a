#include "editor/sheets/functionkeypage.h"

#include "editor/sheets/sheetids.h"

CSetObjectFunctionKey::CSetObjectFunctionKey() : CObjectPage(IDD_OBJ_FUNCTION_KEY) {}
