/*
 * Keeps a tree of windows and their parts in step with the open project, and turns clicks and menu
 * choices into frame activation, object selection and window commands. An item's data is either a
 * bare window number or a flagged value that packs a window number with a part's position. That
 * position counts the listed objects of the window, so the walks over the object list must skip
 * the same ones. BuildTree has to run first, as it fills the window items the other methods look
 * up. m_nHighlightWindow holds the current window, whose marks are cleared when another takes
 * over.
 */
#include "editor/view/windowdialogs.h"
#include "editor/frame/screentree.h"

#include <cstring>

#include "editor/document/kddoc.h"
#include "editor/frame/childframe.h"
#include "editor/frame/frameids.h"
#include "editor/frame/mainframe.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/view/kdview.h"
#include "editor/ui/errorbox.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapp.h"

CString LoadFrameString(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

std::function<bool(int)> CScreenTreeCtrl::s_createWindow = [](int n) {
    CString name;
    return CreateNewWindow(1, n, nullptr, name);
};
std::function<bool(int)> CScreenTreeCtrl::s_editWindowSettings = EditWindowSettings;

namespace {

constexpr int kDeleteWindowQuestion = -54;
constexpr int kYesNoKind = 4;

CKDDoc* OpenProject() { return g_context.GetActiveDoc(); }



CKDView* ViewOf(CFrameWnd* frame) { return frame ? dynamic_cast<CKDView*>(frame->GetActiveView()) : nullptr; }

CMainFrame* MainFrame() {
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

}  // namespace

// With tag "START" and text "M10" the result is "START: M10"; without a tag, device "D" and text
// "100" give "D100". When no type library is set, only the address text remains. k is not checked
// against the part's arrays.
CString CScreenTreeCtrl::AddressText(const CPartObject& part, int k) {
    const size_t i = size_t(k);
    if (part.m_addrUseTag[i]) return part.m_addrTag[i] + ": " + part.m_addrText[i];
    CString device;
    if (const CPLCTypeLIB* lib = g_context.m_plcTypeLib) {
        const CKDDoc* doc = OpenProject();
        const WORD plc = doc ? WORD(doc->m_plcTypeIndex) : 0;
        device = lib->GetDeviceName(plc, lib->FindDeviceIndex(plc, part.m_addrDevice[i]));
    }
    return device + part.m_addrText[i];
}

// One slot per window number from the start, so m_hObjectItems can be indexed by n; an empty inner
// vector means that no items are made yet.
CScreenTreeCtrl::CScreenTreeCtrl() : m_hObjectItems(size_t(kWindows)) {}

CScreenTreeCtrl::~CScreenTreeCtrl() = default;

// Decides which objects count towards an item position. Besides the types named here, those below
// 11 are left out. Making items and finding the object behind one both use this test, so they
// agree on positions.
bool CScreenTreeCtrl::IsListedObject(const CBaseObject& object) {
    using namespace hmi;
    switch (object.m_type) {
    case kAlarmScan:
    case kSystemMessage:
    case kScreenAttributes:
    case kWindowAttribute:
    case kPlcControl:
    case kEventLog:
    case kDataTransfer:
        return false;
    default:
        return object.m_type >= 11;
    }
}

CString CScreenTreeCtrl::WindowItemText(const CKDDoc* doc, int n) {
    const CString number = g_context.WindowNoToString(n);
    if (doc && doc->IsWindowOpen(n)) return "*" + number + ": " + doc->GetWindowName(n);
    if (doc && doc->WindowExists(n)) return " " + number + ": " + doc->GetWindowName(n);
    return " " + number;
}

// Tag "BL" with id 7 and addresses "D100" and "M5" gives "BL_7(D100, M5)". Addresses after the
// second are not shown, and an object that is no CPartObject gets none.
CString CScreenTreeCtrl::ObjectItemText(const CBaseObject& object, bool bottomLayer) {
    char tag[4] = {};
    object.GetTypeTag(tag);
    if (!tag[0]) return CString();
    CString text;
    text.Format("%s_%lu", tag, static_cast<unsigned long>(object.m_objectId));
    const auto* part = dynamic_cast<const CPartObject*>(&object);
    const int count = part ? object.GetAddressCount() : 0;
    if (count == 1) text += "(" + AddressText(*part, 0) + ")";
    else if (count >= 2) text += "(" + AddressText(*part, 0) + ", " + AddressText(*part, 1) + ")";
    if (bottomLayer) text += LoadFrameString((IDS_BOTTOM_LAYER));
    return text;
}

// The vector ends at the last object that got an item and can be shorter than the object list,
// hence the size test.
HTREEITEM CScreenTreeCtrl::MadeObjectItem(int n, int i) const {
    if (n < 0 || n >= kWindows || i < 0 || i >= kMaxObjectItems) return nullptr;
    const std::vector<HTREEITEM>& items = m_hObjectItems[size_t(n)];
    return size_t(i) < items.size() ? items[size_t(i)] : nullptr;
}

HTREEITEM CScreenTreeCtrl::ObjectItem(int n, int i) {
    // Asking for the window item's children makes them when they are still to be made.
    if (n >= 0 && n < kWindows && m_hObjectItems[size_t(n)].empty()) ItemHasChildren(WindowItem(n));
    return MadeObjectItem(n, i);
}

// The empty test keeps items from being inserted twice. Part items have no children to make and
// are passed over by their flag.
void CScreenTreeCtrl::FillDeferredChildren(HTREEITEM hItem) {
    const DWORD_PTR data = GetItemData(hItem);
    if (IsObjectData(data) || data >= DWORD_PTR(kWindows)) return;
    const int n = int(data);
    if (m_hObjectItems[size_t(n)].empty()) MakeObjectItems(n);
}

// Window items carry their number as data, below kWindows, which sets them apart from flagged part
// items. Numbers without an item keep a null handle.
void CScreenTreeCtrl::BuildTree() {
    for (int n = 0; n < kWindows; ++n) {
        if (!IsListedWindow(n)) continue;
        CString text;
        text.Format(" %d", n);
        HTREEITEM item = InsertItem(text, TVI_ROOT, TVI_LAST);
        SetItemData(item, DWORD_PTR(n));
        m_hWindowItems[size_t(n)] = item;
    }
    m_nHighlightWindow = 10;
    SetHighlighted(m_hWindowItems[10]);
    SelectItem(m_hWindowItems[10]);
}

void CScreenTreeCtrl::SetWindowItemText(int n, const CString& text) {
    if (HTREEITEM item = WindowItem(n)) SetItemText(item, text);
}

// Drops the window's part items, then makes them again or leaves that for later. With clearOnly
// they go even when no project is open, and the window is left without children.
void CScreenTreeCtrl::RefreshWindowItems(int n, int clearOnly) {
    if (n < 0 || n >= kWindows || !IsListedWindow(n)) return;
    CKDDoc* doc = OpenProject();
    HTREEITEM window = m_hWindowItems[size_t(n)];
    if (doc || clearOnly) {
        std::vector<HTREEITEM>& items = m_hObjectItems[size_t(n)];
        for (HTREEITEM item : items)
            if (item) DeleteItem(item);
        items.clear();
    }
    const bool wanted = !clearOnly && doc && HasObjectItems(n);
    // An open branch shows its items at once; a closed one makes them when it is opened.
    if (wanted && (GetItemState(window, TVIS_EXPANDED) & TVIS_EXPANDED)) {
        MakeObjectItems(n);
        return;
    }
    TVITEM mark;
    mark.mask = TVIF_CHILDREN;
    mark.hItem = window;
    // I_CHILDRENCALLBACK makes the tree ask for children when it needs them, so the branch can be
    // opened though no item exists yet; 0 takes the expand button away.
    mark.cChildren = wanted ? I_CHILDRENCALLBACK : 0;
    SetItem(&mark);
}

// Walks the list with the same skips and limit as MakeObjectItems, but stops at the first tag. If
// the two differed, a window could offer to expand with nothing under it.
bool CScreenTreeCtrl::HasObjectItems(int n) const {
    const CKDDoc* doc = OpenProject();
    if (!doc) return false;
    const CObList& list = doc->m_windowObjects[size_t(n)];
    int i = 0;
    for (POSITION pos = list.GetHeadPosition(); pos && i < kMaxObjectItems;) {
        const auto* object = static_cast<const CBaseObject*>(list.GetNext(pos));
        if (!IsListedObject(*object)) continue;
        char tag[4] = {};
        object->GetTypeTag(tag);
        if (tag[0]) return true;
        ++i;
    }
    return false;
}

// The counter i also advances for an object without text, so positions equal those ListedObject
// counts. Nothing is made past kMaxObjectItems.
void CScreenTreeCtrl::MakeObjectItems(int n) {
    CKDDoc* doc = OpenProject();
    if (!doc) return;
    const CObList& list = doc->m_windowObjects[size_t(n)];
    std::vector<HTREEITEM>& items = m_hObjectItems[size_t(n)];
    int i = 0;
    for (POSITION pos = list.GetHeadPosition(); pos && i < kMaxObjectItems;) {
        const auto* object = static_cast<const CBaseObject*>(list.GetNext(pos));
        if (!IsListedObject(*object)) continue;
        const CString text = ObjectItemText(*object, i == 0);
        if (!text.IsEmpty()) {
            HTREEITEM item = InsertItem(text, m_hWindowItems[size_t(n)], TVI_LAST);
            // The position is stored plus one, above the low 16 bits: position 2 in window 12
            // gives 0x4003000C, from which WindowOfData reads 12 and PositionOfData 3 - 1 = 2. The
            // largest stored value, 500, fits the 14 bits read back.
            SetItemData(item, DWORD_PTR(kObjectItemFlag + UINT(i + 1) * 65536u + UINT(n)));
            // Read once, from a new item that nothing here has highlighted yet, so SetNormal can
            // put this state back later.
            if (!m_normalStateTaken) {
                m_nNormalState = GetItemState(item, kHighlight);
                m_normalStateTaken = true;
            }
            items.resize(size_t(i) + 1);
            items[size_t(i)] = item;
        }
        ++i;
    }
}

// Counts from the head of the list on each call, so a loop over i takes quadratic time. Null tells
// such a loop that the list has ended.
CBaseObject* CScreenTreeCtrl::ListedObject(int n, int i) const {
    CKDDoc* doc = OpenProject();
    if (!doc || n < 0 || n >= kWindows) return nullptr;
    const CObList& list = doc->m_windowObjects[size_t(n)];
    int position = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(list.GetNext(pos));
        if (!IsListedObject(*object)) continue;
        if (position++ == i) return object;
    }
    return nullptr;
}

// Only an item already made is rewritten; one made later takes the object's current text anyway.
// Position 0 carries the bottom layer mark.
void CScreenTreeCtrl::UpdateObjectItemText(CBaseObject* object, int n) {
    for (int i = 0; i < kMaxObjectItems; ++i) {
        CBaseObject* listed = ListedObject(n, i);
        if (!listed) return;
        if (listed != object) continue;
        if (HTREEITEM item = MadeObjectItem(n, i)) SetItemText(item, ObjectItemText(*object, i == 0));
        return;
    }
}

// The mask confines the change to the highlight bit, so selection and expansion are left alone.
void CScreenTreeCtrl::SetNormal(HTREEITEM item) {
    if (item) SetItemState(item, m_nNormalState, kHighlight);
}

void CScreenTreeCtrl::SetHighlighted(HTREEITEM item) {
    if (item) SetItemState(item, kHighlight, kHighlight);
}

void CScreenTreeCtrl::NormalObjectItems(int n) {
    for (int i = 0; i < kMaxObjectItems; ++i) SetNormal(MadeObjectItem(n, i));
}

// The marked object goes through ObjectItem, which makes the window's items if need be; the others
// use MadeObjectItem, since an item not made has no mark to clear.
void CScreenTreeCtrl::HighlightObjectItem(CBaseObject* object, int n) {
    NormalObjectItems(m_nHighlightWindow);
    for (int i = 0; i < kMaxObjectItems; ++i) {
        CBaseObject* listed = ListedObject(n, i);
        if (!listed) break;
        if (listed == object) {
            SetHighlighted(ObjectItem(n, i));
            SetNormal(WindowItem(m_nHighlightWindow));
        } else {
            SetNormal(MadeObjectItem(n, i));
        }
    }
    m_nHighlightWindow = n;
}

void CScreenTreeCtrl::ResetItems() {
    for (int n = 0; n < kWindows; ++n) {
        if (!IsListedWindow(n)) continue;
        CString text;
        text.Format(" %d", n);
        SetWindowItemText(n, text);
        RefreshWindowItems(n, 1);
    }
}

CMDIChildWnd* CScreenTreeCtrl::FrameOf(int n) const {
    return m_pFrameTable && n >= 0 && n < kWindows ? m_pFrameTable[n] : nullptr;
}

void CScreenTreeCtrl::ActivateFrame(int n) {
    if (CMDIChildWnd* frame = FrameOf(n)) frame->ActivateFrame(SW_SHOW);
}

void CScreenTreeCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    // The default handling moves the selection to the clicked item, so it has to run before
    // GetSelectedItem.
    Default();
    HTREEITEM selected = GetSelectedItem();
    if (!selected) return;
    const DWORD_PTR data = GetItemData(selected);
    const int n = WindowOfData(data);
    if (!IsObjectData(data) && data >= DWORD_PTR(kWindows)) return;
    if (n >= kWindows) return;
    NormalObjectItems(m_nHighlightWindow);
    NormalObjectItems(n);
    if (!IsObjectData(data)) {
        if (n == m_nHighlightWindow) return;
        SetNormal(WindowItem(m_nHighlightWindow));
        if (FrameOf(n)) {
            ActivateFrame(n);
            SetHighlighted(WindowItem(n));
        } else {
            SetNormal(WindowItem(n));
        }
        m_nHighlightWindow = n;
        return;
    }
    const int i = PositionOfData(data);
    if (n != m_nHighlightWindow) SetNormal(WindowItem(m_nHighlightWindow));
    // Without a frame there is no view to select the part in, and m_nHighlightWindow keeps its old
    // value.
    if (!FrameOf(n)) {
        SetNormal(selected);
        return;
    }
    SetNormal(WindowItem(m_nHighlightWindow));
    m_nHighlightWindow = n;
    ActivateFrame(n);
    if (CBaseObject* object = ListedObject(n, i)) {
        if (CKDView* view = ViewOf(FrameOf(n))) view->SelectObject(object, 0);
        SetHighlighted(ObjectItem(n, i));
    }
}

void CScreenTreeCtrl::OpenFromTree(int n) {
    if (CMainFrame* main = MainFrame()) {
        // Set before OpenWindow so the number is in place while the window is being opened.
        g_context.m_nextViewWindow = n;
        main->OpenWindow(n);
    }
}

void CScreenTreeCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
    UINT flags = 0;
    HTREEITEM hit = HitTest(point, &flags);
    // Only a hit on the label counts; the expand button and the indent keep their default
    // behaviour.
    if (!hit || !(flags & TVHT_ONITEMLABEL)) {
        Default();
        return;
    }
    const DWORD_PTR data = GetItemData(hit);
    const int n = WindowOfData(data);
    if (IsObjectData(data)) {
        // Change Attribute of the active view, when it shows window n.
        CMainFrame* main = MainFrame();
        CKDView* view = main ? main->ActiveEditingView() : nullptr;
        if (view && view->m_edit.m_nWindow == n) view->OnEditAttribute();
        return;
    }
    if (data >= DWORD_PTR(kWindows)) return;
    CKDDoc* doc = OpenProject();
    if (FrameOf(n)) {
        ActivateFrame(n);
    } else if (IsListedWindow(n) && doc && doc->WindowExists(n)) {
        OpenFromTree(n);
    } else {
        return;
    }
    // Clearing before setting matters when both items are window n: the other order would leave it
    // unmarked.
    SetNormal(WindowItem(m_nHighlightWindow));
    SetHighlighted(WindowItem(n));
    m_nHighlightWindow = n;
}

// Part items give -1 too, so the context menu appears for window items only.
int CScreenTreeCtrl::SelectedWindow() const {
    HTREEITEM selected = GetSelectedItem();
    if (!selected) return -1;
    const DWORD_PTR data = GetItemData(selected);
    if (IsObjectData(data) || data >= DWORD_PTR(kWindows)) return -1;
    return int(data);
}

void CScreenTreeCtrl::OnRButtonDown(UINT nFlags, CPoint point) {
    CKDDoc* doc = OpenProject();
    const int n = SelectedWindow();
    if (!doc || n < 0 || !IsListedWindow(n)) return;
    const bool defined = doc->WindowExists(n) != 0;
    const bool open = doc->IsWindowOpen(n) != 0;
    CMenu menu;
    menu.CreatePopupMenu();
    // True greys the entry: Create needs an undefined window, Open and Delete a defined one that
    // is not open, Setting a defined one.
    const auto grey = [](bool greyed) { return MF_STRING | (greyed ? MF_GRAYED : MF_ENABLED); };
    menu.AppendMenu(grey(defined), ID_TREE_CREATE, LoadFrameString((IDS_TREE_CREATE)));
    menu.AppendMenu(grey(!defined || open), ID_TREE_OPEN, LoadFrameString((IDS_TREE_OPEN)));
    menu.AppendMenu(grey(defined && !open), ID_TREE_CLOSE, LoadFrameString((IDS_TREE_CLOSE)));
    menu.AppendMenu(grey(!defined || open), ID_TREE_DELETE, LoadFrameString((IDS_TREE_DELETE)));
    menu.AppendMenu(grey(!defined), ID_TREE_SETTING, LoadFrameString((IDS_TREE_SETTING)));
    CPoint screen = point;
    ClientToScreen(&screen);
    // The choice is run here: the tree's own commands are not the frame's.
    switch (menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, screen.x, screen.y, nullptr)) {
    case ID_TREE_CREATE: OnCreateWindow(); break;
    case ID_TREE_OPEN: OnOpenWindow(); break;
    case ID_TREE_CLOSE: OnCloseWindow(); break;
    case ID_TREE_DELETE: OnDeleteWindow(); break;
    case ID_TREE_SETTING: OnWindowSetting(); break;
    default: break;
    }
}

void CScreenTreeCtrl::OnCreateWindow() {
    const int n = SelectedWindow();
    CKDDoc* doc = OpenProject();
    if (n < 0 || !doc || !s_createWindow || !s_createWindow(n)) return;
    SetWindowItemText(n, " " + g_context.WindowNoToString(n) + ": " + doc->GetWindowName(n));
}

void CScreenTreeCtrl::OnOpenWindow() {
    const int n = SelectedWindow();
    if (n >= 0 && n < kWindows && !FrameOf(n)) OpenFromTree(n);
}

void CScreenTreeCtrl::OnCloseWindow() {
    CMainFrame* main = MainFrame();
    CFrameWnd* active = main ? main->GetActiveFrame() : nullptr;
    // GetActiveFrame returns the main frame itself when no child frame is active, and that one
    // must not be closed here.
    if (!active || active == main) return;
    // The view goes with its frame; its destruction clears the frame's entry.
    if (auto* child = dynamic_cast<CChildFrame*>(active)) child->CloseFrameOnly();
}

void CScreenTreeCtrl::OnDeleteWindow() {
    const int n = SelectedWindow();
    CKDDoc* doc = OpenProject();
    if (n < 0 || !doc || doc->IsWindowOpen(n)) return;
    if (CErrorBox().Show(kDeleteWindowQuestion, kYesNoKind, g_context.WindowNoToString(n)) != IDYES) return;
    // The document changes first, so that RefreshWindowItems sees the object list as the deletion
    // left it. Part items hold numbers, not object pointers, and can be removed afterwards.
    doc->DeleteWindow(n);
    SetWindowItemText(n, " " + g_context.WindowNoToString(n));
    RefreshWindowItems(n, 0);
}

void CScreenTreeCtrl::OnWindowSetting() {
    const int n = SelectedWindow();
    if (n < 0 || !s_editWindowSettings || !s_editWindowSettings(n)) return;
    CMainFrame* main = MainFrame();
    CFrameWnd* active = main ? main->GetActiveFrame() : nullptr;
    if (CKDView* view = active && active != main ? ViewOf(active) : nullptr) view->UpdateWindowTitles();
}
