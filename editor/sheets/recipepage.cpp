#include "editor/sheets/recipepage.h"

#include "editor/sheets/sheetids.h"

CSetObjectRecipe::CSetObjectRecipe() : CObjectPage(IDD_OBJ_RECIPE) {}
