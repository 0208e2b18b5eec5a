// The Group Library dialog: the editor's group libraries eight groups at a
// time as scaled previews; attach, create and unattach libraries, empty a
// group, and end with the group to place (Place ...).
#pragma once

#include "editor/libdialogs/librarygrid.h"

struct ProjectLibraryNames;

class CGroupLibraryDialog : public CLibraryGridDialog {
public:
    explicit CGroupLibraryDialog(CWnd* pParent = nullptr);

    // In: the group to show selected; out: the group chosen with Place.
    BYTE m_groupIndex = 0;
    BYTE& m_topGroup = m_topItem;

    void OnSelectLibrary();
    void OnNewLibrary();
    void OnPlace();
    void OnUnattachLibrary();
    void OnDeleteGroup();
    void FillIncludedLists();

    // The open project's library names, for matching a group's included
    // libraries.
    static ProjectLibraryNames ProjectNames();
    // The preview size of a gw x gh group in an aw x ah area, proportions kept.
    static CSize PreviewSize(int gw, int gh, int aw, int ah);

protected:
    BOOL OnInitDialog() override;
    CString SlotName(int slot) const override;
    void PaintCell(CDC& dc, int k, int w, int h) override;
    void UpdateCellTexts(int k) override;
    void UpdateItemButtons() override;
    void OnLibraryListFilled() override;
    void OnLibraryChosen() override;

    DECLARE_MESSAGE_MAP()

private:
    void BuildMaps();
};
