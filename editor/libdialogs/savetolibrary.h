// Saving the selection of the current window into a library: as a new state
// of a shape (drawings only) or as a group of a group library (drawings and
// parts, with the libraries the parts use named in the group library).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/ui/dialog.h"

class CBaseObject;
class CObList;

class CSaveToLibraryDialog : public CDialog {
public:
    static constexpr int kMaxDescriptionChars = 8;
    explicit CSaveToLibraryDialog(CWnd* pParent = nullptr);

    BYTE m_libraryIndex = 0;
    BYTE m_shapeIndex = 0;
    BYTE m_stateIndex = 0;
    CRect m_selectionRect;
    CString m_description = "Untitled";

    void OnLibrarySelChange();
    void OnShapeSelChange();
    // Stores the selected drawings of the current window as the first empty
    // state of shape n of shape library l.
    void SaveSelection(BYTE l, BYTE n);
    BYTE ListIndexToSlot(int n) const;
    int SlotToListIndex(BYTE slot) const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnPaint() override;
    DECLARE_MESSAGE_MAP()
};

class CSaveToGroupLibraryDialog : public CDialog {
public:
    static constexpr int kMaxDescriptionChars = 16;
    explicit CSaveToGroupLibraryDialog(CWnd* pParent = nullptr);

    int m_window = 0;
    BYTE m_library = 0;
    BYTE m_group = 0;
    CRect m_selection;  // zoomed view coordinates
    CString m_description;

    void OnGroupSelChange();
    // Stores the selected objects of m_window as group g of library l.
    void SaveSelection(BYTE l, BYTE g);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnPaint() override;
    DECLARE_MESSAGE_MAP()
};

namespace hmi {
// The preview rectangle of a selection of the given aspect in an area of
// w x h (12 pixels already taken off), at (4, 4), proportions kept.
CRect PreviewRect(const CRect& selection, int w, int h);
// Draws the selected objects of `objects` that `take` accepts, mapped from
// `selection` onto `target`.
void DrawSelectedInto(CDC& dc, const CObList& objects, const CRect& selection, const CRect& target,
                      bool (*take)(const CBaseObject&));
}  // namespace hmi
