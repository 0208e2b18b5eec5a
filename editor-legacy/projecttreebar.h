// The older build's "Tree Bar": a resizable docking bar at the side of the
// main frame with two tabs, "Windows" (a tree of the user windows) and
// "Objects" (the parts of the current window with their PLC addresses).
// Picking an Objects entry selects that part in the editing view; the part
// the view selects is shown in bold. The document and the view refresh the
// Objects tree when the current window or its parts change.
#pragma once

#include <array>
#include <memory>

#include "platform/base/cstring.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/mrcsizecontrolbar.h"
#include "platform/ui/tabctrl.h"
#include "platform/ui/treectrl.h"

class CBaseObject;
class CKDDoc;
class CKDView;

class CProjectTreeBar : public CMRCSizeControlBar {
public:
    static constexpr int kWindows = 2000;
    static constexpr int kObjectItems = 500;
    static constexpr UINT kBarId = 26600;
    static constexpr UINT kTabId = 100;
    static constexpr UINT kWindowTreeId = 0;
    static constexpr UINT kObjectTreeId = 1;
    static constexpr int kDefaultWidth = 200;
    // The profile section and keys of the bar.
    static constexpr char kSection[] = "Kaldor";
    static constexpr char kShownKey[] = "bViewTreeBar";
    static constexpr char kWidthKey[] = "TreeBarWidth";

    using ObjectArray = std::array<CBaseObject*, kObjectItems>;

    CProjectTreeBar();
    ~CProjectTreeBar() override;

    // Creates the bar in the main frame (title "Tree Bar", id 26600), shown
    // when the profile says so, as wide as the stored width times 1.3.
    BOOL CreateInFrame(CFrameWnd* frame);
    // The bar's first extent for a stored width (times 1.3, truncated), and
    // the width stored for an extent: the least width that opens the bar at
    // least that wide, so that WidthOfExtent(ExtentOfWidth(w)) is w.
    static int ExtentOfWidth(int width);
    static int WidthOfExtent(int extent);

    // Relabels the Objects tree with the parts of window w of the open project.
    void RefreshTreeItems(int w);
    // Turns every Objects item that showed a part back into its number (the
    // project went, so its parts are no more).
    void ClearObjectItems();
    // Shows the Objects item of the object in bold and makes it the selection.
    void SelectObjectItem(CBaseObject* object);

    // The main frame owns the object array, one pointer per Objects item.
    ObjectArray* m_pObjects = nullptr;

    // How a picked part reaches the editing view (the active view's
    // SelectObject unless replaced).
    static void (*s_selectInView)(CBaseObject* object);

    // An Objects item's text for one part; empty for a part the tree skips.
    static CString ObjectLabel(const CBaseObject& object, bool bottomLayer);
    // The older build's count of PLC addresses of a type (0, 1 or 2).
    static int AddressCount(BYTE type);

    CTabCtrl& Tabs() { return m_wndTab; }
    CTreeCtrl* Tree(int i) const { return i >= 0 && i < 2 ? m_trees[size_t(i)].get() : nullptr; }
    HTREEITEM ObjectItem(int i) const { return i >= 0 && i < kObjectItems ? m_objectItems[size_t(i)] : nullptr; }
    HTREEITEM WindowItem(int n) const { return n >= 0 && n < kWindows ? m_windowItems[size_t(n)] : nullptr; }
    int BoldIndex() const { return m_boldIndex; }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnBarResized(int cx, int cy) override;

protected:
    void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    void OnWindowTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnObjectTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void FillTree(HTREEITEM root, int i);
    void ShowSelectedTree();
    void SetBold(int index, bool bold);
    // Items from `listed` on that showed a part go back to their numbers.
    void ResetItemsFrom(int listed);

    int m_normalState = 0;
    int m_boldIndex = 0;
    CTabCtrl m_wndTab;
    CImageList m_tabImages;
    std::array<std::unique_ptr<CTreeCtrl>, 2> m_trees;
    std::array<HTREEITEM, kWindows> m_windowItems{};
    std::array<HTREEITEM, kObjectItems> m_objectItems{};
};

// How many Objects items showed a part after the last refresh.
extern int g_nTreeObjectCount;
