// The Shape Library dialog: the project's shape libraries eight shapes at a
// time. Manage mode attaches, creates and unattaches libraries, deletes
// shapes and ends with "Place ..."; pick mode (m_selectMode) ends with OK
// and hands the chosen library, shape, state and frame colour back.
#pragma once

#include <array>
#include <memory>

#include "editor/libdialogs/librarygrid.h"

class CKDDoc;

// The state list and state buttons the bitmap and shape dialogs share.
class CStatePickerDialog : public CLibraryGridDialog {
public:
    BYTE m_stateIndex = 0;
    WORD m_frameColor = 127;
    int m_selectMode = 0;

    void OnStateSelChange();
    void OnStateButton(UINT id);
    void OnLibrarySelChange();
    // The colour arrows: the background of the cells (the editor-wide
    // colour of this library kind) through the Color dialog, the frame
    // colour through the frame-colour picker of the project's model.
    void OnBackColorArrow();
    void OnFrameColorArrow();

protected:
    // The colour boxes' ids and the editor-wide cell background colour.
    struct ColorBoxes {
        int backBox, backArrow, frameBox, frameArrow;
        WORD* backColor;
    };
    CStatePickerDialog(UINT idd, CWnd* parent, int cells, int listId, int scrollId, int stateButtons,
                       const ColorBoxes& boxes);
    ~CStatePickerDialog() override;
    BOOL OnInitDialog() override;
    int BuiltinCount() const override;
    CString BuiltinName(int i) const override;
    // Hides OK and names Cancel "Close" in manage mode.
    void SetUpModeButtons();
    void OnLibraryListFilled() override;
    // The Unattach and Add buttons that need a real library.
    virtual void EnableLibraryButtons();
    static CKDDoc* Doc();
    void MarkModified();

    // Attaches a library file (Select Lib. ...) or names a new one (New Lib. ...).
    void SelectLibraryFile(const char* ext, const char* filter);
    void NewLibrary(const char* ext);
    virtual int LoadLibrary(const CString& path, BYTE slot) = 0;
    virtual void SetSlotName(const CString& name, int slot) = 0;

    const int m_stateButtons;
    DECLARE_MESSAGE_MAP()

private:
    // The box shows the colour with its index.
    void DrawColorBox(CDC& dc, int w, int h, WORD color);
    const ColorBoxes m_boxes;
    std::array<std::unique_ptr<CPaintedBox>, 2> m_boxWnds;
};

class CShapeLibraryDialog : public CStatePickerDialog {
public:
    explicit CShapeLibraryDialog(CWnd* pParent = nullptr);

    BYTE m_shapeIndex = 0;
    int m_placeRequested = 0;
    BYTE& m_topShape = m_topItem;

    void OnSelectLibrary();
    void OnNewLibrary();
    void OnUnattachLibrary();
    void OnDeleteShape();
    void OnPlace();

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
};
