/*
 * Shows which PLC address ranges the open windows poll and which objects use them, next to a list
 * of communication activity. BuildPlcMonitorTree walks the kernel's windows, ranges and nodes into
 * a flat list of items, and the dialog turns that list into tree items. Each block gets an id that
 * is stored in the kernel's range and mapped to its tree item, so choosing an activity line can
 * lead to the block. Choosing an object in the tree outlines it on the screen through m_highlight,
 * which a timer steps. The kernel lock must be held while the list is built.
 */
#include "emulator/shell/plcmonitor.h"

#include <climits>
#include <cstdio>
#include <mutex>

#include "emulator/comm/plctypetable.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/plcrequest.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/displayrecords.h"
#include "emulator/objects/objectrecord.h"
#include "emulator/objects/transferobjects.h"
#include "emulator/shell/commlog.h"
#include "emulator/shell/focusloss.h"
#include "emulator/shell/listclipboard.h"
#include "emulator/shell/monitorids.h"
#include "platform/ui/button.h"
#include "platform/ui/guithread.h"
#include "platform/ui/icon.h"
#include "platform/ui/listbox.h"

namespace hmi::shell {

BEGIN_MESSAGE_MAP(CPLCMonitorDialog, CSizableDialog)
ON_BN_CLICKED(IDC_PLCMON_UPDATE, OnUpdateInformation)
ON_BN_CLICKED(IDC_PLCMON_CAPTURE, OnBlockCapture)
ON_LBN_SELCHANGE(IDC_PLCMON_ACTIVITY, OnActivityChange)
ON_NOTIFY(TVN_SELCHANGED, IDC_PLCMON_TREE, OnTreeSelChanged)
ON_NOTIFY(TVN_KEYDOWN, IDC_PLCMON_TREE, OnTreeKeyDown)
END_MESSAGE_MAP()

namespace {

constexpr INT kTypeTrendSampler = 22;
constexpr INT kTypeDataTransfer = 32;
constexpr INT kTypeXySampler = 47;
constexpr INT kPrintWindow = 7;
constexpr INT kFastSelectWindow = 4;
constexpr INT kFirstPlcDevice = 1;
constexpr INT kLastPlcDevice = 118;
constexpr INT kInternalWordDevice = 8;

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // Longer text is cut to 159 characters and the terminator.
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The window's label, or false for the system windows the tree leaves out.
bool WindowLabel(INT w, std::string& label) {
  switch (w) {
    case 0: label = Format("AlarmScan & EventLog(Window %d)", DisplayWindowNumber(w)); return true;
    case 1: label = Format("TrendDisplay & DataTransfer(Window %d)", DisplayWindowNumber(w)); return true;
    case 2: case 3: case 5: return false;
    case kFastSelectWindow: label = Format("FastSelect Window(Window %d)", DisplayWindowNumber(w)); return true;
    case kPrintWindow: label = "PrintWindw"; return true;
    default: break;
  }
  // The order decides when a window has two roles: a common page that is also the base window is
  // labelled as the common page.
  if (w == GetCommonPage()) label = Format("CommonPage(Window %d)", w);
  else if (w == GetMessageBoardWindow()) label = Format("MessageBoard Window %d(Popup Window)", DisplayWindowNumber(w));
  else if (w == GetBaseWindow()) label = Format("Window %d(Base Window)", DisplayWindowNumber(w));
  else label = Format("Window %d(Popup Window)", DisplayWindowNumber(w));
  return true;
}

class TreeBuilder {
 public:
  // The counter belongs to the caller and lives on between builds, so a rebuilt tree gets new
  // block ids instead of starting over.
  TreeBuilder(std::vector<PlcMonitorItem>& items, INT& nextBlock) : m_items(items), m_nextBlock(nextBlock) {}

  // Returns the item's index, which its children pass as `parent`. A parent is therefore always
  // earlier in the list than its children, and OnUpdateInformation relies on that when it looks up
  // parent handles.
  INT Add(INT parent, std::string text, int image, int selected, INT selection = kNoSelection, INT block = kNoBlock) {
    m_items.push_back({parent, std::move(text), image, selected, selection, block});
    return INT(m_items.size()) - 1;
  }

  // One block of window w: the range, its address, its objects.
  void Block(INT windowItem, INT w, PlcRequest* range, INT number) {
    // A range without nodes, or whose first node has no owner, gets no item and uses up no id.
    if (!range || !range->pFirstNode || range->pFirstNode->nOwner == -1) return;
    const INT device = range->bDeviceType;
    const AddressTypeRecord* record = FindAddressType(device);
    // Device 8 lies inside the range of 1 to 118 but counts as internal, so it gets the window
    // images, as does 119.
    const bool plc = device >= kFirstPlcDevice && device <= kLastPlcDevice && device != kInternalWordDevice;
    const int image = plc ? kPlcMonImageBlock : kPlcMonImageWindow;
    const int selected = plc ? kPlcMonImageBlockOpen : kPlcMonImageWindowOpen;
    const INT id = m_nextBlock;
    // Restarts at 0 after INT_MAX, since overflowing a signed integer is undefined.
    m_nextBlock = m_nextBlock == INT_MAX ? 0 : m_nextBlock + 1;
    // This writes to the live kernel range, one more reason why the caller needs the kernel lock.
    range->nMonitorItem = id;
    const char* name = DeviceTypeName(device);
    const INT block = Add(windowItem, Format("PLC Block %d:%s", number, name), image, selected, kNoSelection, id);
    Add(block, Format("Address Type:%s", name), kPlcMonImageInfo, kPlcMonImageInfo);
    Add(block, FormatPlcAddress(1, range->nCount, record, range->nAddress, range->nCount, range->wStation),
        kPlcMonImageInfo, kPlcMonImageInfo);
    Add(block, Format("Number Of Object:%d", range->nNodeCount), kPlcMonImageInfo, kPlcMonImageInfo);
    const INT objects = Add(block, "Object Information", image, selected);
    PollAddressNode* node = range->pFirstNode;
    // Stops at the node count or at the end of the chain, whichever comes first.
    for (INT i = 0; i < range->nNodeCount && node; ++i, node = node->pNext) {
      // -1 has to be tested before masking, as the masked value would look like an ordinary object
      // index.
      const INT index = node->nOwner == -1 ? -1 : (node->nOwner & kOwnerIndexMask);
      ObjectRecord* owner = index >= 0 ? GetWindowObject(w, index) : nullptr;
      // Without an owner the type stays -1, so the branches below that cast `owner` to a sampler
      // or transfer record are not reached with a null pointer.
      const INT type = owner ? INT(owner->wType) : -1;
      const INT item = Add(objects, owner ? PlcMonitorTypeName(type) : "No Object", image, selected,
                           owner ? SelectionOf(w, index) : kNoSelection);
      Add(item, FormatPlcAddress(0, node->nCount, record, node->nAddress, node->nCount, range->wStation),
          kPlcMonImageInfo, kPlcMonImageInfo);
      if (type == kTypeTrendSampler || type == kTypeXySampler)
        Add(item, Format("Sampling Period %d second", INT(reinterpret_cast<SamplerRecord*>(owner)->wPeriod)),
            kPlcMonImageInfo, kPlcMonImageInfo);
      else if (type == kTypeDataTransfer)
        Add(item, Format("Sampling Period %d 0.1-second", INT(reinterpret_cast<DataTransferRecord*>(owner)->bPeriod)),
            kPlcMonImageInfo, kPlcMonImageInfo);
    }
  }

  // A chain of ranges, numbered by position (skipped ranges count).
  void Chain(INT windowItem, INT w, PlcRequest* first, INT count) {
    PlcRequest* range = first;
    for (INT n = 0; n < count && range; ++n, range = range->pNext) Block(windowItem, w, range, n);
  }

  void Window(INT w) {
    std::string label;
    // A window with no record and a system window left out by WindowLabel both add nothing to the
    // tree.
    if (!GetWindowRecord(w) || !WindowLabel(w, label)) return;
    const INT item = Add(-1, label, kPlcMonImageWindow, kPlcMonImageWindowOpen);
    WindowPollLists* lists = GetWindowPollLists(w);
    const INT plc = lists ? lists->nPlcCount : 0, internal = lists ? lists->nInternalCount : 0;
    // The number comes from the poll lists. It includes ranges that Block skips and leaves out the
    // separate sampler and transfer reads of window 1, so it can differ from the blocks shown
    // below it.
    Add(item, Format("This window contain %d items PLC Block", plc + internal), kPlcMonImageInfo, kPlcMonImageInfo);
    if (lists) {
      Chain(item, w, lists->pPlcFirst, plc);
      Chain(item, w, lists->pInternalFirst, internal);
    }
    if (w != 1) return;
    // The samplers and data transfers of window 1 read through records of
    // their own, numbered by the object's index.
    for (INT i = 0; i < GetWindowObjectCount(1); ++i) {
      ObjectRecord* object = GetWindowObject(1, i);
      if (!object) continue;
      if (object->wType == kTypeTrendSampler || object->wType == kTypeXySampler)
        Block(item, 1, &reinterpret_cast<SamplerRecord*>(object)->stRead, i);
      else if (object->wType == kTypeDataTransfer)
        Block(item, 1, &reinterpret_cast<DataTransferRecord*>(object)->read.stRequest, i);
    }
  }

 private:
  std::vector<PlcMonitorItem>& m_items;
  INT& m_nextBlock;
};

}  // namespace

std::string PlcMonitorTypeName(INT type) {
  switch (type) {
    case 6: return "BitLamp";
    case 7: return "WordLamp";
    case 8: return "SetBit";
    case 9: return "SetWord";
    case 10: return "ToggleSwitch";
    case 11: return "Multistate";
    case 13: return "NumericInput";
    case 14: return "NumericData";
    case 15: case 46: return "AsciiInput";
    case 16: return "AsciiDisplay";
    case 17: return "MoveShape";
    case 18: return "Animateion";
    case 19: return "WindowPopup";
    case 20: return "WindowControl";
    case 21: return "AlarmDisplay";
    case 22: return "TrendDisplay";
    case 24: return "BarGraph";
    case 25: return "MeterDisplay";
    case 29: return "AlarmScan";
    case 30: return "PLCControl";
    case 32: return "DataTransfer";
    case 45: return "NumericInputExtend";
    // Types without a name show their number; an XY sampler, type 47, appears as "Object Type 47".
    default: return Format("Object Type %d", type);
  }
}

// Call with the kernel lock held: the lists are walked in place and the ranges get their new ids.
// `nextBlock` is advanced by one for each block added.
std::vector<PlcMonitorItem> BuildPlcMonitorTree(INT& nextBlock) {
  std::vector<PlcMonitorItem> items;
  TreeBuilder builder(items, nextBlock);
  builder.Window(0);
  builder.Window(1);
  INT left = GetScreenWindowNumber();
  // Windows 0 and 1 come first, then the open windows in list order, at most as many as
  // GetScreenWindowNumber gives.
  for (OpenWindowNode* node = GetOpenWindowList(); node && left > 0; node = node->pNext, --left)
    builder.Window(node->nWindow);
  return items;
}

// ---- The dialog ------------------------------------------------------------------

CPLCMonitorDialog::CPLCMonitorDialog() : CSizableDialog(IDD_PLC_MONITOR) {}

// Null when the control is missing or of another class, which is why the callers test the result
// before using it.
CTreeCtrl* CPLCMonitorDialog::Tree() const { return dynamic_cast<CTreeCtrl*>(GetDlgItem(IDC_PLCMON_TREE)); }

CListBox* CPLCMonitorDialog::Activity() const { return dynamic_cast<CListBox*>(GetDlgItem(IDC_PLCMON_ACTIVITY)); }

BOOL CPLCMonitorDialog::OnInitDialog() {
  CSizableDialog::OnInitDialog();
  m_images.Create(16, 16);
  // Tree items refer to images by position in this list, so the order of these ids must agree with
  // the kPlcMonImage constants.
  for (UINT id : {IDB_PLCMON_WINDOW, IDB_PLCMON_WINDOW_OPEN, IDB_PLCMON_INFO, IDB_PLCMON_BLOCK, IDB_PLCMON_BLOCK_OPEN})
    m_images.Add(hmi::ui::FindIcon(id));
  if (CTreeCtrl* tree = Tree()) tree->SetImageList(&m_images, TVSIL_NORMAL);
  m_capture = false;
  CheckDlgButton(IDC_PLCMON_CAPTURE, BST_UNCHECKED);
  m_highlight = ObjectHighlight{};
  m_blocks.clear();
  SetTimer(kHighlightTimer, kHighlightMs);
  // Leaving the dialog for another window closes it as Exit does.
  WatchFocusLoss(*this, [this] { Close(); });

  // The rows are added from top to bottom. The activity list is the only one without the fixed
  // height flag.
  auto column = NewGroup(1);
  auto capture = NewGroup(0);
  capture->AddControl(IDC_PLCMON_ACTIVITY_LABEL, kLayoutFixedHeight, 0, 0, -1, -1);
  capture->AddControl(IDC_PLCMON_CAPTURE, kLayoutFixedHeight, 0, 0, -1, -1);
  auto buttons = NewGroup(0);
  buttons->AddControl(IDC_PLCMON_UPDATE, kLayoutFixedHeight, 0, 0, -1, -1);
  buttons->AddControl(IDOK, kLayoutFixedHeight, 0, 0, -1, -1);
  column->AddControl(IDC_PLCMON_CAPTION, kLayoutFixedWidth | kLayoutFixedHeight, 0, 0, -1, -1);
  column->AddControl(IDC_PLCMON_TREE, kLayoutFixedHeight, 0, 0, -1, -1);
  column->AddGroup(std::move(capture), kLayoutFixedHeight, 0);
  column->AddControl(IDC_PLCMON_ACTIVITY, 0, 0, 0, -1, -1);
  column->AddGroup(std::move(buttons), kLayoutFixedHeight, 0);
  SetLayoutRoot(std::move(column));
  return TRUE;
}

void CPLCMonitorDialog::Close() {
  // Does nothing once the dialog is neither marked open nor has a widget, so a repeated call is
  // harmless.
  if (!m_open.load() && !GetQWidget()) return;
  DestroyWindow();
}

BOOL CPLCMonitorDialog::DestroyWindow() {
  // Every way of closing ends here: the log stops feeding the list and the
  // chosen object is drawn without its outline.
  m_open = false;
  m_capture = false;
  KillTimer(kHighlightTimer);
  m_highlight.Release();
  // The timer is already stopped, so the step that follows the release has to be made here by
  // hand.
  m_highlight.Step();
  m_blocks.clear();
  return CSizableDialog::DestroyWindow();
}

void CPLCMonitorDialog::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kHighlightTimer) m_highlight.Step();
}

void CPLCMonitorDialog::Highlight(INT selection) {
  if (selection == kNoSelection) m_highlight.Release();
  else m_highlight.Select(selection);
  // Steps at once, so the change does not wait for the next timer tick.
  m_highlight.Step();
}

void CPLCMonitorDialog::OnUpdateInformation() {
  // The outline goes first, because the tree item it was chosen from is about to be deleted.
  Highlight(kNoSelection);
  CTreeCtrl* tree = Tree();
  CListBox* list = Activity();
  if (!tree || !list) return;
  // Deleting from the end keeps the remaining indices valid.
  for (int i = list->GetCount() - 1; i >= 0; --i) list->DeleteString(UINT(i));
  tree->DeleteAllItems();
  // The handles in the map died with the tree items, so a block id from an earlier build must no
  // longer find one.
  m_blocks.clear();
  std::vector<PlcMonitorItem> items;
  {
    // The lock covers only the walk through the kernel's lists. The items hold copied text and
    // numbers and no kernel pointers, so the tree can be filled after the lock is released.
    std::lock_guard lock(KernelLock());
    items = BuildPlcMonitorTree(m_nextBlock);
  }
  std::vector<HTREEITEM> handles;
  handles.reserve(items.size());
  for (const PlcMonitorItem& item : items) {
    // The parent's handle is already there, because the list puts parents before their children.
    HTREEITEM parent = item.nParent >= 0 ? handles[size_t(item.nParent)] : TVI_ROOT;
    // The item's lParam carries the object selection, or kNoSelection, and OnTreeSelChanged reads
    // it back from there.
    HTREEITEM h = tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, item.sText.c_str(),
                                   item.nImage, item.nSelectedImage, 0, 0, LPARAM(item.nSelection), parent, TVI_LAST);
    handles.push_back(h);
    if (item.nBlock != kNoBlock) m_blocks[item.nBlock] = h;
  }
}

// Flips the flag instead of reading the check box; the two agree because OnInitDialog starts with
// both off.
void CPLCMonitorDialog::OnBlockCapture() { m_capture = !m_capture.load(); }

// Gives null for an id that is not in the present tree, for example one from before the last
// update.
HTREEITEM CPLCMonitorDialog::BlockItem(INT block) const {
  const auto it = m_blocks.find(block);
  return it == m_blocks.end() ? nullptr : it->second;
}

void CPLCMonitorDialog::AddActivity(const std::deque<MonitorLine>& lines) {
  CListBox* list = Activity();
  // Lines that arrive after DestroyWindow has cleared m_open are dropped.
  if (m_open.load() && list) PrependMonitorLines(*list, lines, kPlcMonitorLines);
}

void CPLCMonitorDialog::OnActivityChange() {
  CListBox* list = Activity();
  CTreeCtrl* tree = Tree();
  if (!list || !tree || list->GetCurSel() < 0) return;
  // Each line's item data holds the id of the block it belongs to. A line without a block, or with
  // one the tree no longer has, leaves the selection as it is.
  const INT block = INT(LPARAM(list->GetItemData(list->GetCurSel())));
  HTREEITEM item = block == kNoBlock ? nullptr : BlockItem(block);
  if (!item) return;
  tree->Expand(item, TVE_EXPAND);
  tree->SelectItem(item);
  // A block item names no object: the outline goes.
  Highlight(kNoSelection);
}

void CPLCMonitorDialog::OnTreeSelChanged(NMHDR* pNotifyStruct, LRESULT* pResult) {
  const auto* nm = reinterpret_cast<const NMTREEVIEW*>(pNotifyStruct);
  // With no new item, as when the selection is emptied, the outline is taken away.
  Highlight(nm->itemNew.hItem ? INT(nm->itemNew.lParam) : kNoSelection);
  *pResult = 0;
}

void CPLCMonitorDialog::OnTreeKeyDown(NMHDR*, LRESULT* pResult) { *pResult = 0; }

std::string CPLCMonitorDialog::ActivityText() const { return ListBoxText(Activity()); }

void CPLCMonitorDialog::CopyActivity() {
  const std::string text = ActivityText();
  // With an empty list the clipboard keeps what it had.
  if (!text.empty()) CopyTextToClipboard(text);
}

}  // namespace hmi::shell
