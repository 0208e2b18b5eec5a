// The "General" page of a set-word part: the word it writes (kept in the
// part's read address), how and with which values.
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectSetWord : public CObjectPage {
public:
    CSetObjectSetWord();
};
