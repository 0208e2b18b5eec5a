// What the Bitmap Library and Shape Library dialogs share: the project's
// libraries of one kind in the list, the state list and state buttons, the
// background and frame colour boxes, attaching (Select Lib. ...), creating
// (New Lib. ...) and unattaching libraries, deleting an item, and the pick
// mode (m_selectMode) that ends with OK and hands the chosen library, item,
// state and frame colour back. Each dialog adds its cells and buttons.
#pragma once

#include <array>
#include <memory>

#include "editor/libdialogs/librarygrid.h"

class CKDDoc;

// One kind of library as the project keeps it: the dialog's controls, the
// files' extension and filter, and the document's operations on its slots.
struct LibraryKind {
    int cells, listId, scrollId, stateButtons;
    int backBox, backArrow, frameBox, frameArrow;
    WORD* backColor;            // the editor-wide background of the cells
    int unattachId;
    const char* ext;
    const char* filter;
    CString (CKDDoc::*slotName)(int) const;
    void (CKDDoc::*setSlotName)(CString, int);
    void (CKDDoc::*unattach)(int);
    int (*load)(CKDDoc& doc, const CString& path, BYTE slot);
    void (*clearItem)(CKDDoc& doc, BYTE slot, BYTE item);
};

class CStatePickerDialog : public CLibraryGridDialog {
public:
    BYTE m_itemIndex = 0;       // the item shown first, and the one chosen
    BYTE m_stateIndex = 0;
    WORD m_frameColor = 127;
    int m_selectMode = 0;

    // Runs the dialog in pick mode on library, item, frame colour and (when
    // given) state; true, with them changed to the choice, after OK.
    bool Pick(BYTE& library, BYTE& item, WORD& frameColor, BYTE* state = nullptr);

    void OnStateSelChange();
    void OnStateButton(UINT id);
    // The colour arrows: the background of the cells (the editor-wide
    // colour of this library kind) through the Color dialog, the frame
    // colour through the frame-colour picker of the project's model.
    void OnBackColorArrow();
    void OnFrameColorArrow();
    void OnSelectLibrary();
    void OnNewLibrary();
    void OnUnattachLibrary();
    // Empties the selected item of a project library.
    void OnDeleteItem();

protected:
    CStatePickerDialog(UINT idd, CWnd* parent, const LibraryKind& kind);
    ~CStatePickerDialog() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    CString SlotName(int slot) const override;
    int BuiltinCount() const override;
    CString BuiltinName(int i) const override;
    // Hides OK and names Cancel "Close" in manage mode.
    void SetUpModeButtons();
    void OnLibraryListFilled() override;
    void OnLibraryChosen() override;
    // The buttons that need fewer than 20 libraries or a real one.
    virtual void EnableLibraryButtons();
    static CKDDoc* Doc();
    void MarkModified();

    const LibraryKind& m_kind;
    DECLARE_MESSAGE_MAP()

private:
    // The box shows the colour with its index.
    void DrawColorBox(CDC& dc, int w, int h, WORD color);
    std::array<std::unique_ptr<CPaintedBox>, 2> m_boxWnds;
};
