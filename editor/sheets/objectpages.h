// The pages of the object property sheets, one header each. Each is a
// property page on its dialog template whose tab title comes from the
// template, except the label page and the trend page, which take theirs from
// the part sheet context when they are constructed. The pages edit value
// members that their opener copies from the object and back
// (CObjectPage::Load and Store, partpage.h; the drawing sheet's style page
// through partsheetopener.h).
#pragma once

#include "editor/sheets/addresspage.h"
#include "editor/sheets/bargraphpage.h"
#include "editor/sheets/bitmappage.h"
#include "editor/sheets/eventdisplaypage.h"
#include "editor/sheets/functionkeypage.h"
#include "editor/sheets/labelpage.h"
#include "editor/sheets/movingshapepage.h"
#include "editor/sheets/numericpage.h"
#include "editor/sheets/partpage.h"
#include "editor/sheets/profilepage.h"
#include "editor/sheets/recipepage.h"
#include "editor/sheets/setbitpage.h"
#include "editor/sheets/setwordpage.h"
#include "editor/sheets/shapepage.h"
#include "editor/sheets/stylepage.h"
#include "editor/sheets/trendpages.h"
