// The Shape Library dialog: the project's shape libraries eight shapes at a
// time. Manage mode attaches, creates and unattaches libraries, deletes
// shapes and ends with "Place ..."; pick mode (m_selectMode) ends with OK
// and hands the chosen library, shape, state and frame colour back.
#pragma once

#include "editor/libdialogs/statepickerdialog.h"

class CShapeLibraryDialog : public CStatePickerDialog {
public:
    explicit CShapeLibraryDialog(CWnd* pParent = nullptr);

    BYTE& m_shapeIndex = m_itemIndex;
    int m_placeRequested = 0;
    BYTE& m_topShape = m_topItem;

    void OnPlace();

protected:
    void PaintCell(CDC& dc, int k, int w, int h) override;
    void UpdateCellTexts(int k) override;
    void UpdateItemButtons() override;

    DECLARE_MESSAGE_MAP()
};
