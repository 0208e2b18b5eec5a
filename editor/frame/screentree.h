// The window tree in the main frame's "Windows" bar: one item per listed
// window (4, 6 and 10 to 1999) and, under each, one item per listed part of
// that window with its type tag, id and PLC addresses. A window's part items
// are made when they are first wanted (the window is expanded, one of its
// objects is marked or its items are asked for): a large project lists
// 100,000 objects, most in windows nobody opens. Open windows are
// marked "*"; the window or part being edited is highlighted; a click
// activates a window's frame and selects the part, a double click opens a
// window, and the context menu creates, opens, closes, deletes and sets up
// windows.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/ui/treectrl.h"

class CBaseObject;
class CKDDoc;
class CPartObject;
class CMDIChildWnd;

// A text of the string table (empty when it has none).
CString LoadFrameString(UINT id);

class CScreenTreeCtrl : public CTreeCtrl {
public:
    static constexpr int kWindows = 2000;
    static constexpr int kMaxObjectItems = 500;
    static constexpr UINT kObjectItemFlag = 1u << 30;
    static constexpr UINT kHighlight = 8;  // TVIS_DROPHILITED

    CScreenTreeCtrl();
    ~CScreenTreeCtrl() override;

    // Windows that have an item: 4, 6 and 10 to 1999.
    static bool IsListedWindow(int n) { return n == 4 || n == 6 || (n >= 10 && n < kWindows); }
    // Objects with an item: parts with a place on the screen.
    static bool IsListedObject(const CBaseObject& object);
    // The item text of window n in the project ("*" open, " " defined or not).
    static CString WindowItemText(const CKDDoc* doc, int n);
    // The item text of a listed object; empty for a type without a tag.
    static CString ObjectItemText(const CBaseObject& object, bool bottomLayer);
    // One address k of a part: the tag's name and ": " before the address
    // text when the part takes it from a tag, else the device name of the
    // open project's PLC type.
    static CString AddressText(const CPartObject& part, int k);

    void BuildTree();
    void RefreshWindowItems(int n, int clearOnly);
    void UpdateObjectItemText(CBaseObject* object, int n);
    void HighlightObjectItem(CBaseObject* object, int n);
    void SetWindowItemText(int n, const CString& text);
    // Window texts back to the bare numbers, object items cleared (a project closed).
    void ResetItems();

    HTREEITEM WindowItem(int n) const { return n >= 0 && n < kWindows ? m_hWindowItems[size_t(n)] : nullptr; }
    // Item i of window n's listed objects, made now if they are still to be made.
    HTREEITEM ObjectItem(int n, int i);
    int HighlightWindow() const { return m_nHighlightWindow; }

    CMDIChildWnd** m_pFrameTable = nullptr;

    // Window creation and its settings dialog: the window dialogs'
    // CreateNewWindow and EditWindowSettings (editor/view/windowdialogs.h)
    // unless replaced; empty ones make the two menu commands do nothing.
    // Create: true when window n was created (with its name set).
    static std::function<bool(int n)> s_createWindow;
    // Setting: true when window n is open (its view's titles then change).
    static std::function<bool(int n)> s_editWindowSettings;

    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override {}

    void OnCreateWindow();
    void OnOpenWindow();
    void OnCloseWindow();
    void OnDeleteWindow();
    void OnWindowSetting();

protected:
    void FillDeferredChildren(HTREEITEM hItem) override;

private:
    static int WindowOfData(DWORD_PTR data) { return int(data & 0xFFFF); }
    static bool IsObjectData(DWORD_PTR data) { return (data & kObjectItemFlag) != 0; }
    static int PositionOfData(DWORD_PTR data) { return int((data >> 16) & 0x3FFF) - 1; }
    void SetNormal(HTREEITEM item);
    void SetHighlighted(HTREEITEM item);
    void NormalObjectItems(int n);
    // Item i of window n when its items are made, else null.
    HTREEITEM MadeObjectItem(int n, int i) const;
    // Inserts the items of window n's listed objects (none are there).
    void MakeObjectItems(int n);
    // Whether window n lists an object that has an item.
    bool HasObjectItems(int n) const;
    CMDIChildWnd* FrameOf(int n) const;
    void ActivateFrame(int n);
    // The i-th listed object of window n in the open project.
    CBaseObject* ListedObject(int n, int i) const;
    // The selected item's window number, or -1.
    int SelectedWindow() const;
    void OpenFromTree(int n);

    UINT m_nNormalState = 0;
    bool m_normalStateTaken = false;
    int m_nHighlightWindow = 10;
    std::array<HTREEITEM, kWindows> m_hWindowItems{};
    // Per window, the items of its listed objects (null for one without text),
    // each window holding only its own.
    std::vector<std::vector<HTREEITEM>> m_hObjectItems;
};
