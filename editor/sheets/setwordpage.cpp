#include "editor/sheets/setwordpage.h"

#include "editor/sheets/sheetids.h"

CSetObjectSetWord::CSetObjectSetWord() : CObjectPage(IDD_OBJ_SET_WORD) {}
