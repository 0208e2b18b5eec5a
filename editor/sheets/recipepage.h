// The "General" page of a recipe transfer part: the word address of the
// recipe data, the number of words and the direction.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectRecipe : public CObjectPage {
public:
    CSetObjectRecipe();
};
