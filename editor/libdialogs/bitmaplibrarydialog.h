// The Bitmap Library dialog: the project's bitmap libraries four groups at a
// time. Manage mode attaches, creates and unattaches libraries, fills a group
// from .bmp files (the import wizard), deletes and exports bitmaps and sets
// the Compressed flags; pick mode (m_selectMode) ends with OK and hands the
// chosen library, group, state and frame colour back.
#pragma once

#include "editor/libdialogs/shapelibrarydialog.h"

class CDIB;

class CBitmapLibraryDialog : public CStatePickerDialog {
public:
    explicit CBitmapLibraryDialog(CWnd* pParent = nullptr);

    BYTE m_groupIndex = 0;
    BYTE& m_topGroup = m_topItem;

    void OnSelectLibrary();
    void OnNewLibrary();
    void OnUnattachLibrary();
    void OnAddBitmap();
    void OnDeleteBitmap();
    void OnExport();
    void OnCompressed(UINT id);

    // The text of a bitmap's size: its estimated packed size when compressed.
    static CString ImageSizeText(const CDIB& bitmap, bool compressed);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    CString SlotName(int slot) const override;
    void PaintCell(CDC& dc, int k, int w, int h) override;
    void UpdateCellTexts(int k) override;
    void UpdateItemButtons() override;
    void EnableLibraryButtons() override;
    int LoadLibrary(const CString& path, BYTE slot) override;
    void SetSlotName(const CString& name, int slot) override;

    DECLARE_MESSAGE_MAP()

private:
    // Group count and bitmap as the cells show them (built-in libraries: 2).
    BYTE GroupCount(int g) const;
    CDIB* GroupBitmap(int g) const;
};
