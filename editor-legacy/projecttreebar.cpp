/*
 * Builds a two-tab bar and ties the rows of its Objects tree to the parts of one window. The rows
 * are made once, in OnCreate; later refreshes change only their texts, so a row number serves as
 * common index for the tree items, the pointer array lent by the frame and the bold mark.
 * RefreshTreeItems fills texts and pointers together, and a picked row leads through its pointer
 * to the view. In the other direction SelectObjectItem searches the pointers for the object.
 * g_nTreeObjectCount remembers how many rows are in use, so that a shorter list can clear the
 * rest.
 */
#include "editor-legacy/projecttreebar.h"

#include "editor/document/kddoc.h"
#include "editor/frame/frameids.h"
#include "editor/frame/screentree.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/partobject.h"
#include "editor/view/kdview.h"
#include "editor/view/viewhost.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/styles.h"
#include "platform/ui/winapp.h"

int g_nTreeObjectCount = 0;

namespace {

// WS_VISIBLE is left out: ShowSelectedTree shows the tree of the current tab and hides the other.
constexpr DWORD kTreeStyle = WS_CHILD | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
// The tabs' pictures: 16 pixels wide, on a light grey that shows through.
constexpr int kTabImageWidth = 16;
constexpr COLORREF kTabImageMask = RGB(0xC0, 0xC0, 0xC0);
// The bar's inner margin, docked and floating.
constexpr int kDockedMargin = 4;
constexpr int kFloatingMargin = 2;
// The bar opens this much wider than the stored width (13 / 10).
constexpr int kExtentTenths = 13;
// A stored width beyond this (or not positive) is not the bar's: the default holds.
constexpr int kLargestWidth = 20000;
// Drawing objects have type codes up to this one; none is listed.
constexpr BYTE kLastDrawingType = 10;

// Parts without a place of their own in the Objects tree.
bool IsSkippedType(BYTE type) {
    // Codes 0 to 10 reach the default and are skipped as well; a code above 10 that is not named
    // here is kept.
    switch (type) {
    case 29: case 30: case 34: case 35: case 37: case 41: case 42:
        return true;
    default:
        return type <= kLastDrawingType;
    }
}

void SelectInActiveView(CBaseObject* object) {
    const hmi::view::ViewHost& host = hmi::view::Host();
    if (CKDView* view = host.activeView ? host.activeView() : nullptr) view->SelectObject(object, 0);
}

CString Number(int n) {
    CString text;
    text.Format("%d", n);
    return text;
}

}  // namespace

void (*CProjectTreeBar::s_selectInView)(CBaseObject* object) = SelectInActiveView;

BEGIN_MESSAGE_MAP(CProjectTreeBar, CMRCSizeControlBar)
ON_NOTIFY(TCN_SELCHANGE, CProjectTreeBar::kTabId, OnTabSelChange)
ON_NOTIFY(TVN_SELCHANGED, CProjectTreeBar::kWindowTreeId, OnWindowTreeSelChanged)
ON_NOTIFY(TVN_SELCHANGED, CProjectTreeBar::kObjectTreeId, OnObjectTreeSelChanged)
END_MESSAGE_MAP()

CProjectTreeBar::CProjectTreeBar() : CMRCSizeControlBar(4) {}

CProjectTreeBar::~CProjectTreeBar() = default;

int CProjectTreeBar::AddressCount(BYTE type) {
    switch (type) {
    case 13: case 14: case 15: case 16: case 20: case 22: case 24: case 25: case 26: case 27: case 28: case 29:
    case 31: case 33: case 36: case 39: case 41: case 43:
        return 1;
    case 17: case 18: case 19: case 21: case 40:
        return 2;
    default:
        return 0;
    }
}

CString CProjectTreeBar::ObjectLabel(const CBaseObject& object, bool bottomLayer) {
    if (IsSkippedType(object.m_type)) return CString();
    // Zeroed first, so a type that gets no tag leaves an empty string and the part is left out of
    // the tree.
    char tag[4] = {};
    object.GetTypeTag(tag);
    if (!tag[0]) return CString();
    CString text = CString(tag) + "_" + Number(int(object.m_objectId));
    const auto* part = dynamic_cast<const CPartObject*>(&object);
    const int count = part ? AddressCount(object.m_type) : 0;
    if (count == 1)
        text += " (" + CScreenTreeCtrl::AddressText(*part, 0) + ")";
    else if (count == 2)
        text += " (" + CScreenTreeCtrl::AddressText(*part, 0) + ", " + CScreenTreeCtrl::AddressText(*part, 1) + ")";
    if (bottomLayer) text += LoadFrameString(IDS_BOTTOM_LAYER);
    return text;
}

BOOL CProjectTreeBar::CreateInFrame(CFrameWnd* frame) {
    CWinApp* app = AfxGetApp();
    const bool shown = app && app->GetProfileInt(kSection, kShownKey, 0) != 0;
    int width = app ? int(app->GetProfileInt(kSection, kWidthKey, kDefaultWidth)) : kDefaultWidth;
    // An unusable stored width becomes 200, which opens the bar 260 wide.
    if (width <= 0 || width > kLargestWidth) width = kDefaultWidth;
    const int extent = ExtentOfWidth(width);
    const DWORD style = WS_CHILD | CBRS_LEFT | (shown ? WS_VISIBLE : 0);
    if (!Create("Tree Bar", style, RECT{0, 0, extent, extent}, frame, kBarId)) return FALSE;
    EnableDocking(CBRS_ALIGN_ANY);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(this, AFX_IDW_DOCKBAR_LEFT);
    if (!shown) frame->ShowControlBar(this, FALSE, FALSE);
    return TRUE;
}

int CProjectTreeBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (!m_wndTab.Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM | TCS_MULTILINE, RECT{0, 0, 0, 0}, this, kTabId))
        return -1;
    if (m_tabImages.Create(IDB_TREE_TABS, kTabImageWidth, 1, kTabImageMask)) m_wndTab.SetImageList(&m_tabImages);
    const UINT titles[] = {IDS_WINDOWS_BAR, IDS_OBJECTS_TAB};
    // Both trees are created before either is filled. Index 1 comes last, so a test of m_trees[1]
    // alone tells other methods whether the trees have been made.
    for (int i = 0; i < 2; ++i) {
        m_trees[size_t(i)] = std::make_unique<CTreeCtrl>();
        if (!m_trees[size_t(i)]->CreateEx(WS_EX_CLIENTEDGE, kTreeStyle, RECT{0, 0, 0, 0}, this,
                                          i == 0 ? kWindowTreeId : kObjectTreeId))
            return -1;
    }
    for (int i = 0; i < 2; ++i) {
        const CString title = LoadFrameString(titles[i]);
        m_wndTab.InsertItem(i, title, i);
        CTreeCtrl& tree = *m_trees[size_t(i)];
        HTREEITEM root = tree.InsertItem(title, TVI_ROOT, TVI_FIRST);
        FillTree(root, i);
        tree.Expand(root, TVE_EXPAND);
    }
    ShowSelectedTree();
    return 0;
}

void CProjectTreeBar::FillTree(HTREEITEM root, int i) {
    CTreeCtrl& tree = *m_trees[size_t(i)];
    if (i == 0) {
        for (int n = 0; n < kWindows; ++n) {
            if (!CScreenTreeCtrl::IsListedWindow(n)) continue;
            HTREEITEM item = tree.InsertItem(Number(n), root, TVI_LAST);
            tree.SetItemData(item, DWORD_PTR(n));
            m_windowItems[size_t(n)] = item;
        }
        return;
    }
    for (int k = 0; k < kObjectItems; ++k) {
        HTREEITEM item = tree.InsertItem(Number(k), root, TVI_LAST);
        // OnObjectTreeSelChanged reads this number back to find the row's pointer.
        tree.SetItemData(item, DWORD_PTR(k));
        m_objectItems[size_t(k)] = item;
    }
    // Read before any row has been made bold, so this is the state SetBold goes back to.
    m_normalState = int(tree.GetItemState(m_objectItems[0], TVIS_BOLD));
}

void CProjectTreeBar::ShowSelectedTree() {
    const int current = m_wndTab.GetCurSel();
    for (int i = 0; i < 2; ++i)
        if (m_trees[size_t(i)]) m_trees[size_t(i)]->ShowWindow(i == current ? SW_SHOW : SW_HIDE);
}

void CProjectTreeBar::OnTabSelChange(NMHDR*, LRESULT* pResult) {
    ShowSelectedTree();
    if (pResult) *pResult = 0;
}

void CProjectTreeBar::OnBarResized(int cx, int cy) {
    if (!m_trees[1]) return;
    const int margin = IsFloating() ? kFloatingMargin : kDockedMargin;
    CRect area(margin, margin, cx - margin, cy - margin);
    // In a bar narrower than both margins the right edge would fall left of the left one: docked
    // with cx 6, 2 against 4. The area then becomes empty instead of inverted.
    if (area.right < area.left) area.right = area.left;
    if (area.bottom < area.top) area.bottom = area.top;
    CRect display = area;
    m_wndTab.AdjustRect(FALSE, &display);
    m_wndTab.MoveWindow(m_wndTab.TabRowRect(area));
    for (auto& tree : m_trees) tree->MoveWindow(display);
}

void CProjectTreeBar::SetBold(int index, bool bold) {
    if (HTREEITEM item = ObjectItem(index))
        m_trees[1]->SetItemState(item, bold ? TVIS_BOLD : UINT(m_normalState), TVIS_BOLD);
}

void CProjectTreeBar::RefreshTreeItems(int w) {
    if (!m_trees[1] || !m_pObjects) return;
    // Cleared while m_boldIndex still names the old row, because ResetItemsFrom sets it to 0
    // below.
    SetBold(m_boldIndex, false);
    CKDDoc* doc = g_context.GetActiveDoc();
    if (!doc) return;
    CTreeCtrl& tree = *m_trees[1];
    int listed = 0;
    // A window number out of range, such as -1, lists nothing, and ResetItemsFrom then clears each
    // row that was in use.
    if (w >= 0 && w < kWindows) {
        const CObList& list = doc->m_windowObjects[size_t(w)];
        for (POSITION pos = list.GetHeadPosition(); pos && listed < kObjectItems;) {
            auto* object = static_cast<CBaseObject*>(list.GetNext(pos));
            // The variable listed counts labelled parts only, so the bottom layer mark goes to the
            // first part that gets a row, even when skipped parts come before it.
            const CString text = ObjectLabel(*object, listed == 0);
            if (text.IsEmpty()) continue;
            tree.SetItemText(m_objectItems[size_t(listed)], text);
            (*m_pObjects)[size_t(listed)] = object;
            ++listed;
        }
    }
    ResetItemsFrom(listed);
}

void CProjectTreeBar::ResetItemsFrom(int listed) {
    // Runs against the count of the previous refresh: after 12 parts and now 5, rows 5 to 11 get
    // their numbers back. When the list grew, there is nothing to clear.
    for (int k = listed; k < g_nTreeObjectCount && k < kObjectItems; ++k) {
        m_trees[1]->SetItemText(m_objectItems[size_t(k)], Number(k));
        (*m_pObjects)[size_t(k)] = nullptr;
    }
    g_nTreeObjectCount = listed;
    m_boldIndex = 0;
}

void CProjectTreeBar::ClearObjectItems() {
    if (!m_trees[1] || !m_pObjects) return;
    SetBold(m_boldIndex, false);
    // Clearing the pointers matters as much as the texts: a row picked afterwards finds null and
    // reaches no view.
    ResetItemsFrom(0);
}

void CProjectTreeBar::SelectObjectItem(CBaseObject* object) {
    if (!m_trees[1] || !m_pObjects) return;
    SetBold(m_boldIndex, false);
    // An object without a row, skipped or beyond the 500th, leaves the selection as it was and no
    // row bold.
    for (int k = 0; k < kObjectItems; ++k) {
        if ((*m_pObjects)[size_t(k)] != object) continue;
        SetBold(k, true);
        m_trees[1]->SelectItem(m_objectItems[size_t(k)]);
        // Must come after SelectItem: a TVN_SELCHANGED sent by it makes OnObjectTreeSelChanged
        // clear the bold at m_boldIndex, which would be the new row had the index been stored
        // already.
        m_boldIndex = k;
        return;
    }
}

void CProjectTreeBar::OnWindowTreeSelChanged(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
}

void CProjectTreeBar::OnObjectTreeSelChanged(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
    if (!m_trees[1]) return;
    SetBold(m_boldIndex, false);
    HTREEITEM selected = m_trees[1]->GetSelectedItem();
    if (!selected) return;
    const DWORD_PTR index = m_trees[1]->GetItemData(selected);
    // The root carries no index of an item.
    if (selected != m_objectItems[index < DWORD_PTR(kObjectItems) ? index : 0]) return;
    // The row is only noted here; SelectObjectItem is what makes it bold.
    m_boldIndex = int(index);
    if (!g_context.GetActiveDoc() || !m_pObjects) return;
    // A row that shows just its number holds null, so picking it selects nothing in the view.
    if (CBaseObject* object = (*m_pObjects)[index]) s_selectInView(object);
}

int CProjectTreeBar::ExtentOfWidth(int width) { return width * kExtentTenths / 10; }

// Rounds up to undo the truncation: width 201 opens at 261, and (2610 + 12) / 13 gives 201 again,
// where rounding down would give 200.
int CProjectTreeBar::WidthOfExtent(int extent) { return (extent * 10 + kExtentTenths - 1) / kExtentTenths; }

void CProjectTreeBar::OnSize(UINT nType, int cx, int cy) {
    // While a project is being opened the bar's size is the layout's, not the user's.
    if (g_context.m_restoreOpenWindows || !m_trees[1]) return;
    // Stored in the measure it is read in: the width the bar opens with
    // goes back as the width it was opened from, so starts without a
    // resize leave it as it was, and a width the user sets comes back.
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kSection, kWidthKey, WidthOfExtent(cx));
}

// The trees go first, so a size or selection message arriving during the base class's teardown
// finds m_trees[1] empty and returns early.
void CProjectTreeBar::OnDestroy() {
    for (auto& tree : m_trees) tree.reset();
    CMRCSizeControlBar::OnDestroy();
}
