// The object property sheets: the drawing sheet (style and profile pages) and
// the parts sheet, which holds all sixteen part pages and shows for each part
// type only those that apply. The sheets only build the page family; the
// opener fills the pages from the object, removes the pages the type does
// not use, runs the sheet and copies the values back (partsheetopener.h).
#pragma once

#include <optional>

#include "editor/model/editorcontext.h"
#include "editor/sheets/objectpages.h"
#include "platform/ui/propertysheet.h"

// The part sheet context: values the pages of one open parts sheet pass to
// each other (state count, numeric format, word count, placeholder text) and
// the title of the label and trend tabs. The opener sets it before it builds
// the sheet; the next opener overwrites it.
extern CSheetExchange& g_partSheet;

class CObjDrawsPrty : public CPropertySheet {
public:
    explicit CObjDrawsPrty(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    CSetObjectStyle m_stylePage;
    CSetObjectProfile m_profilePage;
};

class CObjPartsPrty : public CPropertySheet {
public:
    // Position of each page before any page is removed.
    enum PageIndex {
        kScriptPage, kSetBitPage, kSetWordPage, kTrendDisplayPage, kRecipePage, kNumericPage, kFunctionKeyPage,
        kMovingShapePage, kEventDisplayPage, kTrendPage, kBitmapPage, kShapePage, kTextPage, kBarGraphPage,
        kMeterDisplayPage, kProfilePage, kPageCount
    };
    // One bit per page index.
    using PageSet = unsigned;

    explicit CObjPartsPrty(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    // The page member of an index (null outside 0..15).
    CObjectPage* PageAt(int index);
    // Removes every page outside the set.
    void KeepPages(PageSet pages);

    CSetObjectScript m_scriptPage;
    CSetObjectSetBit m_setBitPage;
    CSetObjectSetWord m_setWordPage;
    CSetObjectTrendDisplay m_trendDisplayPage;
    CSetObjectRecipe m_recipePage;
    CSetObjectNumeric m_numericPage;
    CSetObjectFunctionKey m_functionKeyPage;
    CSetObjectMovingShape m_movingShapePage;
    CSetObjectEventDisplay m_eventDisplayPage;
    CSetObjectTrend m_trendPage;
    CSetObjectBitmap m_bitmapPage;
    CSetObjectShape m_shapePage;
    CSetObjectText m_textPage;
    CSetObjectBarGraph m_barGraphPage;
    CSetObjectMeterDisplay m_meterDisplayPage;
    CSetObjectProfile m_profilePage;
};

namespace hmi {

constexpr CObjPartsPrty::PageSet PageBit(int index) { return CObjPartsPrty::PageSet(1) << index; }

// "Line" ... "Scale", "Drawing" for any other code.
CString DrawingKindName(BYTE type);
// "Text" ... "XY Plot", "Part " for a code without a name.
CString PartName(BYTE type);
// Kind name + " Object's Attributes".
CString DrawingSheetCaption(BYTE type);
// Part name + " Object's Attributes", or "Create " + part name + " Object".
CString PartSheetCaption(BYTE type, bool newPart);
// String id of the label and trend tab titles for a part type.
int LabelTitleIdFor(BYTE type);
// The pages a part type shows on the view's sheet (a new part never shows
// its Profile page); none for the types that have dialogs of their own.
std::optional<CObjPartsPrty::PageSet> PartPagesOf(BYTE type, bool newPart);
// The pages of the Screen Attribute and Window Attribute sheets.
constexpr CObjPartsPrty::PageSet kAttributeSheetPages =
    PageBit(CObjPartsPrty::kScriptPage) | PageBit(CObjPartsPrty::kShapePage) | PageBit(CObjPartsPrty::kTextPage);

}  // namespace hmi
