// The Bitmap Library dialog: the project's bitmap libraries four groups at a
// time. Manage mode attaches, creates and unattaches libraries, fills a group
// from .bmp files (the import wizard), deletes and exports bitmaps and sets
// the Compressed flags; pick mode (m_selectMode) ends with OK and hands the
// chosen library, group, state and frame colour back.
#pragma once

#include "editor/libdialogs/statepickerdialog.h"

class CDIB;

class CBitmapLibraryDialog : public CStatePickerDialog {
public:
    explicit CBitmapLibraryDialog(CWnd* pParent = nullptr);

    BYTE& m_groupIndex = m_itemIndex;
    BYTE& m_topGroup = m_topItem;

    void OnAddBitmap();
    void OnExport();
    void OnCompressed(UINT id);

    // The text of a bitmap's size: its estimated packed size when compressed.
    static CString ImageSizeText(const CDIB& bitmap, bool compressed);

protected:
    void PaintCell(CDC& dc, int k, int w, int h) override;
    void UpdateCellTexts(int k) override;
    void UpdateItemButtons() override;
    void EnableLibraryButtons() override;

    DECLARE_MESSAGE_MAP()

private:
    // Group count and bitmap as the cells show them (built-in libraries: 2).
    BYTE GroupCount(int g) const;
    CDIB* GroupBitmap(int g) const;
};
