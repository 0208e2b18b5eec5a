/*
 * Searches the project's screens for objects that use a range of device addresses or are of a
 * chosen part kind, and lets the user jump to a hit. OnInitDialog restores the last choices from
 * the settings file, and the change handlers write them back at once. OnSearch collects hits under
 * the kernel lock and lists them, each row carrying its window and object as item data. Selecting
 * a row hands that value to the highlight, which is stepped at once and then by the timer, with
 * BringWindowToScreen supplied to get the object's window into view.
 */
#include "emulator/shell/searchdialog.h"

#include <cstdio>
#include <mutex>

#include "emulator/comm/linkparameters.h"
#include "emulator/comm/plctypetable.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/taskbar.h"
#include "emulator/objects/windowservices.h"
#include "emulator/shell/focusloss.h"
#include "emulator/shell/listclipboard.h"
#include "emulator/shell/monitorids.h"
#include "emulator/shell/searchrange.h"
#include "emulator/shell/searchwalk.h"
#include "emulator/shell/viewservices.h"
#include "platform/base/profile.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listbox.h"

namespace hmi::shell {

BEGIN_MESSAGE_MAP(CSearchDialog, CSizableDialog)
ON_BN_CLICKED(IDC_SEARCH_PLC, OnPlc)
ON_BN_CLICKED(IDC_SEARCH_PART, OnPart)
ON_BN_CLICKED(IDC_SEARCH_RUN, OnSearch)
ON_BN_CLICKED(IDC_SEARCH_COPY, OnCopy)
ON_CBN_SELCHANGE(IDC_SEARCH_DEVICE, OnDeviceChange)
ON_CBN_SELCHANGE(IDC_SEARCH_PARTS, OnPartChange)
ON_LBN_SELCHANGE(IDC_SEARCH_RESULTS, OnResultChange)
END_MESSAGE_MAP()

namespace {

constexpr char kSearchError[] = "Input Search Condition Error !!!";
constexpr size_t kAddressTextSize = 32;

// Sixteen bytes hold any 32-bit int: the longest, -2147483648, needs 12 with its terminator.
void WriteSearchSetting(const char* key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  WritePrivateProfileString(kSearchSection, key, text, kSettingsFile);
}

}  // namespace

// Handles two cases: an open window in show state 1 is reached by posting events to the task bar
// objects, and a closed one from number 3 up is opened as the base window. False means only that
// such an opening failed; windows below 3 never give false, and the result says nothing about the
// posted events.
bool BringWindowToScreen(INT window) {
  if (window >= 2 && IsWindowOpen(window) && GetWindowShowState(window) == 1) {
    const INT page = FindTaskPageObject();
    ObjectRecord* pageRecord = page >= 0 ? GetWindowObject(kTaskBarWindow, page) : nullptr;
    const bool pageShown = pageRecord && !reinterpret_cast<TaskCornerRecord*>(pageRecord)->bTargetHidden;
    if (GetWindowKind(window) == WK_FAST_SELECT && pageShown) {
      PostObjectEvent(kTaskBarWindow, page, OE_TASKPAGE_HIDDEN, 0);
    } else {
      // A press needs both events in this order, down and then up, to act as a complete touch of
      // the window's task button.
      const INT button = GetWindowTaskButton(window);
      PostObjectEvent(kTaskButtonWindow, button, OE_TOUCH_DOWN_NO_BEEP, 0);
      PostObjectEvent(kTaskButtonWindow, button, OE_TOUCH_UP, 0);
    }
  }
  if (window >= 3 && !IsWindowOpen(window)) {
    ChangeBaseWindow(GetBaseWindow(), window, 0, 0, 0, 2);
    // Success is judged by looking at the window again, not by a result of the change.
    if (!IsWindowOpen(window)) return false;
  }
  return true;
}

CSearchDialog::CSearchDialog(UINT nIDTemplate) : CSizableDialog(nIDTemplate ? nIDTemplate : IDD_SEARCH) {}

BOOL CSearchDialog::OnInitDialog() {
  CSizableDialog::OnInitDialog();
  m_highlight = ObjectHighlight{};
  SetTimer(kHighlightTimer, kHighlightMs);
  // Leaving the dialog for another window closes it as the close box does.
  WatchFocusLoss(*this, [this] { Close(); });

  auto* devices = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SEARCH_DEVICE));
  auto* parts = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SEARCH_PARTS));
  if (devices) {
    std::lock_guard lock(KernelLock());
    // Rows are added in table order because OnSearch uses the selected row directly as the index
    // into g_astAddressTypes. A sorted combo box would search the wrong device type.
    for (INT i = 0; i < g_nAddressTypeCount; ++i) devices->AddString(DeviceTypeName(g_astAddressTypes[i].typeId));
    devices->SetCurSel(std::atoi(ReadSetting(kSearchSection, "PLC", "0").c_str()));
  }
  if (parts) {
    // Here the kind travels as item data, so OnSearch does not depend on the row order; the saved
    // setting is still a row number.
    for (const PartChoice& choice : SearchPartChoices())
      parts->SetItemData(parts->AddString(choice.pszName), DWORD_PTR(choice.nKind));
    parts->SetCurSel(std::atoi(ReadSetting(kSearchSection, "PartList", "0").c_str()));
  }
  // Anything but "1" in the setting means the address search, so a damaged value still selects one
  // of the two modes.
  m_mode = ReadSetting(kSearchSection, "Function", "0") == "1" ? 1 : 0;
  CheckRadioButton(IDC_SEARCH_PLC, IDC_SEARCH_PART, m_mode ? IDC_SEARCH_PART : IDC_SEARCH_PLC);
  SetDlgItemText(IDC_SEARCH_TO_LABEL, "to");

  auto column = NewGroup(1);
  auto range = NewGroup(0);
  range->AddControl(IDC_SEARCH_PLC, kLayoutFixedWidth | kLayoutFixedHeight, 0, 0, -1, -1);
  range->AddControl(IDC_SEARCH_DEVICE, kLayoutFixedHeight, 0, 0, -1, -1);
  range->AddControl(IDC_SEARCH_FROM, kLayoutFixedHeight, 0, 0, -1, -1);
  range->AddControl(IDC_SEARCH_TO_LABEL, kLayoutFixedWidth | kLayoutFixedHeight, 0, 0, -1, -1);
  range->AddControl(IDC_SEARCH_TO, kLayoutFixedHeight, 0, 0, -1, -1);
  auto part = NewGroup(0);
  part->AddControl(IDC_SEARCH_PART, kLayoutFixedWidth | kLayoutFixedHeight, 0, 0, -1, -1);
  part->AddControl(IDC_SEARCH_PARTS, kLayoutFixedHeight, 0, 0, -1, -1);
  auto buttons = NewGroup(0);
  buttons->AddControl(IDC_SEARCH_RUN, kLayoutFixedHeight, 0, 0, -1, -1);
  buttons->AddControl(IDC_SEARCH_COPY, kLayoutFixedHeight, 0, 0, -1, -1);
  // The groups are moved into the column, so they must be filled before this point and not used
  // after it.
  column->AddGroup(std::move(range), kLayoutFixedHeight, 0);
  column->AddGroup(std::move(part), kLayoutFixedHeight, 0);
  column->AddGroup(std::move(buttons), kLayoutFixedHeight, 0);
  column->AddControl(IDC_SEARCH_STATUS, kLayoutFixedHeight, 0, 0, -1, -1);
  // The result list alone lacks the fixed-height flag, which leaves the dialog's spare height to
  // it.
  column->AddControl(IDC_SEARCH_RESULTS, 0, 0, 0, -1, -1);
  SetLayoutRoot(std::move(column));
  return TRUE;
}

// Reached from the focus watcher as well, so a call after the dialog is closed and its widget gone
// does nothing. The timer is stopped first; the released highlight therefore needs its own Step
// here, as no later tick will come.
void CSearchDialog::Close() {
  if (!m_bOpen && !GetQWidget()) return;
  m_bOpen = FALSE;
  KillTimer(kHighlightTimer);
  m_highlight.Release();
  m_highlight.Step();
  DestroyWindow();
}

void CSearchDialog::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kHighlightTimer) m_highlight.Step(BringWindowToScreen);
}

// Mode 1 searches by part and 0 by address; OnSearch reads the member, not the radio buttons.
void CSearchDialog::SetMode(INT mode) {
  m_mode = mode;
  WriteSearchSetting("Function", mode);
}

void CSearchDialog::OnPlc() { SetMode(0); }
void CSearchDialog::OnPart() { SetMode(1); }

// Saves the row number, not the type id, so the stored choice follows the order of the address
// table.
void CSearchDialog::OnDeviceChange() {
  if (auto* devices = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SEARCH_DEVICE)))
    WriteSearchSetting("PLC", devices->GetCurSel());
}

void CSearchDialog::OnPartChange() {
  if (auto* parts = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SEARCH_PARTS)))
    WriteSearchSetting("PartList", parts->GetCurSel());
}

// Drops the old highlight before the list is cleared, so no object stays marked for a row that is
// gone. The hits are gathered into a local vector under the kernel lock, and the list is filled
// after the lock is released.
void CSearchDialog::OnSearch() {
  m_highlight.Release();
  m_highlight.Step();
  SetDlgItemText(IDC_SEARCH_STATUS, "Searching ...");
  CString from, to;
  GetDlgItemText(IDC_SEARCH_FROM, from);
  GetDlgItemText(IDC_SEARCH_TO, to);
  // Each address text is cut to its first 32 characters before parsing.
  const std::string fromText = std::string(from.GetString()).substr(0, kAddressTextSize);
  const std::string toText = std::string(to.GetString()).substr(0, kAddressTextSize);
  auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_SEARCH_RESULTS));
  if (!list) return;
  list->ResetContent();

  std::vector<SearchHit> hits;
  bool failed = false;
  {
    std::lock_guard lock(KernelLock());
    if (m_mode == 1) {
      auto* parts = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SEARCH_PARTS));
      // With no part selected, kind 0 is passed to the search.
      const int chosen = parts ? parts->GetCurSel() : -1;
      hits = SearchParts(chosen >= 0 ? INT(parts->GetItemData(chosen)) : 0);
    } else {
      auto* devices = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SEARCH_DEVICE));
      const int device = devices ? devices->GetCurSel() : -1;
      SearchRange range;
      // The bounds tests come first so that the table is indexed only with a valid row; GetCurSel
      // gives -1 when nothing is selected.
      failed = device < 0 || device >= g_nAddressTypeCount ||
               !ParseSearchRange(fromText, toText, g_astAddressTypes[device], linkparam::MultiStation(),
                                 SystemParameterByte(linkparam::kMainStation), range);
      if (!failed) {
        SearchRecord condition;
        condition.wStation = range.station;
        condition.nLow = range.from;
        condition.nHigh = range.to;
        const hmi::plctype::PlcAddressRow& row = g_astAddressTypes[device];
        // Points into the shared table instead of copying, so the condition is used while the
        // kernel lock is still held.
        condition.pAddressType = &row.typeId;
        hits = SearchAddresses(condition);
      }
    }
  }
  if (failed) {
    SetDlgItemText(IDC_SEARCH_STATUS, kSearchError);
    return;
  }
  for (const SearchHit& hit : hits) {
    // Inserting at row 0 reverses the order: hits A, B, C are listed as C, B, A. Item data stays
    // with its row as later insertions push it down.
    list->SetItemData(list->InsertString(0, hit.sText.c_str()), DWORD_PTR(SelectionOf(hit.nWindow, hit.nIndex)));
  }
  char status[48];
  std::snprintf(status, sizeof status, "Total %d objects", int(hits.size()));
  SetDlgItemText(IDC_SEARCH_STATUS, status);
}

std::string CSearchDialog::ResultText() const {
  return ListBoxText(dynamic_cast<CListBox*>(GetDlgItem(IDC_SEARCH_RESULTS)));
}

void CSearchDialog::OnCopy() {
  const std::string text = ResultText();
  // An empty result list leaves the clipboard's present content alone.
  if (!text.empty()) CopyTextToClipboard(text);
}

void CSearchDialog::OnResultChange() {
  auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_SEARCH_RESULTS));
  if (!list || list->GetCurSel() < 0) return;
  m_highlight.Select(INT(list->GetItemData(list->GetCurSel())));
  // Steps at once so that the selection takes effect without waiting for the next timer tick.
  m_highlight.Step(BringWindowToScreen);
}

}  // namespace hmi::shell
