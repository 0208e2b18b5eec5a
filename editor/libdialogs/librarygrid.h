// What the bitmap, shape and group library dialogs share: a library list
// that maps entries to library slots (the named slots in slot order, then
// the built-in libraries), a page of picture cells with one selected cell
// framed, and a scroll bar that pages through the 48 items of a library.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/ui/dialog.h"

class CDC;
class CLibraryGridDialog;

// A picture cell: the dialog paints it and hears its clicks.
class CLibraryCell : public CWnd {
public:
    CLibraryCell(CLibraryGridDialog& owner, int cell) : m_owner(owner), m_cell(cell) {}
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    CLibraryGridDialog& m_owner;
    int m_cell;
};

// A box the dialog paints through `paint` (client width and height). It
// shows a value and takes no keyboard input: it never holds the focus, so
// the dialog's keys (Escape, Enter, Tab) reach the dialog even when the box
// is its first control.
class CPaintedBox : public CWnd {
public:
    explicit CPaintedBox(std::function<void(CDC&, int, int)> paint) : m_paint(std::move(paint)) {}
    void OnPaint() override;

protected:
    void PreSubclassWindow() override;

private:
    std::function<void(CDC&, int, int)> m_paint;
};

class CLibraryGridDialog : public CDialog {
public:
    static constexpr int kItems = 48;
    static constexpr BYTE kNoLibrary = 100;
    static constexpr BYTE kFirstBuiltin = 80;
    static constexpr COLORREF kSelectedFrame = RGB(255, 0, 128);

    // The n-th named slot; past the named slots the built-in libraries
    // (80 + i); 100 when there is no such entry.
    BYTE ListIndexToSlot(int n) const;
    // The entry of a slot; an unnamed slot or 100 gives entry 0 and moves
    // m_libraryIndex to the slot of entry 0.
    int SlotToListIndex(BYTE slot);
    void FillLibraryList(int n);

    // A cell's 2-pixel frame, pink for the selected cell, else black.
    static void DrawFrame(CDC& dc, const CRect& r, bool selected);

    // Selects cell k (0 .. cells - 1) and redraws the frames.
    void OnCellClicked(int k);
    // The library list's selection changed: the dialog shows the chosen
    // library (OnLibraryChosen first, then the cells).
    void OnLibrarySelChange();

    BYTE m_libraryIndex;
    BYTE m_selectedCell = 0;

protected:
    CLibraryGridDialog(UINT idd, CWnd* parent, int cells, int slotCount, int listId, int scrollId, BYTE library);

    // Slot names: a slot with an empty name holds no library.
    virtual CString SlotName(int slot) const = 0;
    virtual int BuiltinCount() const { return 0; }
    virtual CString BuiltinName(int) const { return CString(); }
    // Paints cell k inside w x h (frame excluded) and updates its texts.
    virtual void PaintCell(CDC& dc, int k, int w, int h) = 0;
    virtual void UpdateCellTexts(int k) = 0;
    // Enables the buttons that depend on the selected item.
    virtual void UpdateItemButtons() = 0;
    // After the library list was refilled.
    virtual void OnLibraryListFilled() {}
    // After another library was chosen in the list, before the cells are
    // painted again.
    virtual void OnLibraryChosen() {}

    BOOL OnInitDialog() override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    int SelectedItem() const { return m_topItem + m_selectedCell; }
    // Sets the first visible item and the selected cell from an item number
    // (48 and above count as 0).
    void ShowItem(int item);
    // Texts of every cell, then the pictures and frames.
    void Repaint();
    void DrawCellFrames();
    int ListCount() const;
    // The library list's selected entry, -1 none.
    int ListSelection() const;
    // Unattach Lib.: with a list entry selected, the question (message 40);
    // true on Yes.
    bool ConfirmUnattach();
    // The first slot without a name (-1 when all are named).
    int FreeSlot() const;
    // The file in the program's Library folder that a library of this name
    // and extension is read from and written to.
    static CString LibraryFilePath(const CString& name, const char* ext);
    // Why a library of this name cannot go into a slot, empty when it can: a
    // name that is not plain, or whose file (as the file system finds it, in
    // any case) is an attached library's file, which two slots would then
    // write over each other.
    CString WhyNotALibraryName(const CString& name, const char* ext) const;
    // Runs the New Library dialog, which refuses a name WhyNotALibraryName
    // refuses and stays open; the name to create, empty when none. When the
    // Library folder already holds a file of that name and extension (which
    // the new library would replace when it is written), asks first.
    CString AskNewLibraryName(const char* ext);
    // Select Lib. ...: the open-file dialog (`flags`) in the program's
    // Library folder. A file whose title WhyNotALibraryName takes goes into
    // the first free slot through `attach` (path, title, slot), which reads
    // it and names the slot, true when it did; then the list is refilled at
    // that slot and the dialog shows it. A title refused, or a file that
    // does not read, is told to the user and changes nothing: the dialog
    // stays on the library it showed. The Project folder is current again
    // after. Answers the slot attached, -1 none.
    int AttachLibraryFile(const char* ext, DWORD flags, const char* filter,
                          const std::function<bool(const CString&, const CString&, BYTE)>& attach);
    // New Lib. ...: a name AskNewLibraryName gives goes into the first free slot through
    // `name` (name, slot); the list is refilled at that slot and the dialog
    // shows it. Answers the slot, -1 none.
    int NewLibrarySlot(const char* ext, const std::function<void(const CString&, int)>& name);
    // Sets the current directory to the program's folder `sub`.
    static void ChangeToProgramFolder(const char* sub);

    BYTE m_topItem = 0;
    const int m_cells;
    const int m_slots;
    const int m_listId;
    const int m_scrollId;

private:
    friend class CLibraryCell;
    void PaintCellWithFrame(CDC& dc, int k, int w, int h);
    std::array<std::unique_ptr<CLibraryCell>, 8> m_cellWnds;
};
