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

enum class PartSheetUse {
    kEdit,          // an existing part, from the view
    kCreate,        // the new-part template, from the view
    kAttribute,     // the screen or window attribute object, from the window dialogs
    kAddressOnly,   // the addresses of any part, from the part address dialog
};

// The address page's values from the part, with the context the opener gives.
void LoadScriptPage(CSetObjectScript& page, const CPartObject& part, const CKDDoc& doc, int window);
// Back into the part: what the page edits for the part's type.
void StoreScriptPage(const CSetObjectScript& page, CPartObject& part);
// The part sheet context from the part (title id aside).
void SetPartSheetContext(CPartObject& part);

// Where the view shows the window: the zoom and the window's extent in
// zoomed logical pixels (0, 0, width x zoom - 1, height x zoom - 1).
struct SheetGeometry {
    int zoom = 1;
    CRect extent;
};
SheetGeometry GeometryOf(const CKDDoc& doc, int window);

// The profile page's values: position and size in panel pixels from the
// object's zoomed rectangle, the window as limits, the pinned flag and an
// animation's shape size and path points.
void LoadProfilePage(CSetObjectProfile& page, CBaseObject& object, const SheetGeometry& geometry);
void LoadShapePage(CSetObjectShape& page, const CPartObject& part);
void LoadBitmapPage(CSetObjectBitmap& page, const CPartObject& part);
void StoreShapePage(const CSetObjectShape& page, CPartObject& part);
void StoreBitmapPage(const CSetObjectBitmap& page, CPartObject& part);
// The label page's per-state values, read with the label binding off.
void LoadTextPage(CSetObjectText& page, CPartObject& part, const SheetGeometry& geometry);
// The state texts with their colour, alignment, bold and italic (not for
// bar graphs, trend displays, meter displays, event displays and XY plots),
// then the label binding and the text tracking option.
void StoreTextPage(const CSetObjectText& page, CPartObject& part, const SheetGeometry& geometry);
// An existing part's new rectangle from the profile page (alarm and event
// displays from their lines and characters), kept when it would leave the
// window; `lines`/`chars` are the values before the sheet, given back to an
// alarm or event display whose rectangle stays. Then an animation's path,
// and the pinned flag.
void ApplyProfilePage(const CSetObjectProfile& page, CPartObject& part, const SheetGeometry& geometry, WORD lines,
                      WORD chars);

class CPartSheetOpener {
public:
    // Chooses the caption and tab titles and builds the sheet, fills the
    // pages from the part and removes those the use does not show. The
    // caption of the attribute and address uses is the caller's.
    CPartSheetOpener(CKDDoc& doc, int window, CPartObject& part, PartSheetUse use, const CString& caption = {});
    ~CPartSheetOpener();

    CObjPartsPrty& Sheet() { return *m_sheet; }
    const SheetGeometry& Geometry() const { return m_geometry; }
    INT_PTR DoModal();
    // The values of the pages back into the part: the address, shape and
    // bitmap pages when the sheet shows them; from the view also the state
    // texts and the label binding, the Shape page's libraries (the part's
    // own when the page is not shown) becoming the last-used ones, and an
    // existing part's profile.
    void Store();

private:
    CKDDoc& m_doc;
    CPartObject& m_part;
    PartSheetUse m_use;
    SheetGeometry m_geometry;
    WORD m_lines = 0, m_chars = 0;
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
