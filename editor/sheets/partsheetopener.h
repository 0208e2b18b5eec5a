// Opening the parts sheet on a part: the caption and the tab titles, the part
// sheet context and the pages filled from the part with the project's PLC
// types and the window, the pages the use does not show removed; after OK
// the values of the pages shown go back into the part. The editing view, the
// window dialogs and the part address dialog all open parts this way.
#pragma once

#include <memory>

#include "editor/sheets/objectsheets.h"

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

class CPartSheetOpener {
public:
    // Chooses the caption and tab titles and builds the sheet, fills the
    // pages from the part and removes those the use does not show. The
    // caption of the attribute and address uses is the caller's.
    CPartSheetOpener(CKDDoc& doc, int window, CPartObject& part, PartSheetUse use, const CString& caption = {});
    ~CPartSheetOpener();

    CObjPartsPrty& Sheet() { return *m_sheet; }
    INT_PTR DoModal();
    // The values of the pages the sheet shows, back into the part.
    void Store();

private:
    CKDDoc& m_doc;
    CPartObject& m_part;
    std::unique_ptr<CObjPartsPrty> m_sheet;
};

// The whole run for a part opened by the view: after OK an undo step of the
// window is recorded, the values go back and the project is marked modified;
// Cancel leaves the part and the project alone. Answers the sheet's result.
INT_PTR EditPartProperties(CKDDoc& doc, int window, CPartObject& part);

}  // namespace hmi
