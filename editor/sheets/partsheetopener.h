// Opening the parts sheet on a part: the caption and the tab titles, the part
// sheet context and the pages filled from the part with the project's PLC
// types and the window, the pages the use does not show removed; after OK
// the values of the pages shown go back into the part. The editing view, the
// window dialogs and the part address dialog all open parts this way.
#pragma once

#include <memory>

#include "editor/sheets/objectsheets.h"

class CBaseObject;
class CKDDoc;
class CPartObject;

namespace hmi {

// The part sheet context from the part (title id aside).
void SetPartSheetContext(CPartObject& part);
SheetGeometry GeometryOf(const CKDDoc& doc, int window);

class CPartSheetOpener {
public:
    // Chooses the caption and tab titles and builds the sheet, fills the
    // pages from the part and removes those the use does not show. The
    // caption of the attribute and address uses is the caller's.
    CPartSheetOpener(CKDDoc& doc, int window, CPartObject& part, PartSheetUse use, const CString& caption = {});
    ~CPartSheetOpener();

    CObjPartsPrty& Sheet() { return *m_sheet; }
    const SheetGeometry& Geometry() const { return m_context.geometry; }
    const PageContext& Context() const { return m_context; }
    INT_PTR DoModal();
    // The values of the pages the sheet shows back into the part, in page
    // order (each page's Store); from the view the Shape page's libraries
    // (the part's own when the page is not shown) become the last-used ones.
    void Store();

private:
    CPartObject& m_part;
    PageContext m_context;
    std::unique_ptr<CObjPartsPrty> m_sheet;
};

// The whole run for an existing part: after OK an undo step of the window is
// recorded, the values go back and the project is marked modified; Cancel
// leaves the part and the project alone. Answers the sheet's result.
INT_PTR EditPartProperties(CKDDoc& doc, int window, CPartObject& part);

}  // namespace hmi

namespace hmi {

// The drawing sheet's style page: the look of a drawing and back.
void LoadStylePage(CSetObjectStyle& page, const CBaseObject& drawing);
void StoreStylePage(const CSetObjectStyle& page, CBaseObject& drawing);
// The drawing's new rectangle from the profile page, set when it lies in
// the window (a straight line keeps its hit band's centre; a scale's meter
// length stays below half its width); the pinned flag.
void ApplyDrawingProfile(const CSetObjectProfile& page, CBaseObject& drawing, const SheetGeometry& geometry);

// The drawing sheet on a drawing of the window: after OK the style, profile
// and pinned flag go back and the project is marked modified (no undo step);
// Cancel changes nothing. Answers the sheet's result.
INT_PTR EditDrawingProperties(CKDDoc& doc, int window, CBaseObject& drawing);

}  // namespace hmi
