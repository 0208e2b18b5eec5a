/*
 * Shows PLC data changes as rows of a list, newest on top, with object filters, sorting and
 * editable object names. A change that passes the log's filters is written into a slot of a fixed
 * ring and gets a row that stores only the slot number; the list asks for its text through
 * OnGetDispInfo. Once the ring has wrapped, the row that used the slot before is deleted. Rows
 * thus depend on the log's entries, and filling, inserting, deleting and advancing must keep their
 * order. On closing, the owner is told once so that it can free the monitor's place.
 */
#include "emulator/shell/datamonitor.h"

#include <QTreeWidget>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "emulator/comm/plctypetable.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/objectrecord.h"
#include "emulator/shell/monitorids.h"
#include "platform/ui/edit.h"
#include "platform/ui/listctrl.h"

namespace hmi::shell {

// The filter boxes share one handler by id range, so a new box needs an id inside the range as
// well as a row in kFilters.
BEGIN_MESSAGE_MAP(CDataMonitorDialog, CDialog)
ON_BN_CLICKED(IDC_DATA_PAUSE, OnPause)
ON_BN_CLICKED(IDC_DATA_ALL_OBJECT, OnAllObject)
ON_COMMAND_RANGE(IDC_DATA_FILTER_FIRST, IDC_DATA_FILTER_LAST, OnFilterBox)
ON_NOTIFY(LVN_GETDISPINFO, IDC_DATA_LIST, OnGetDispInfo)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_DATA_LIST, OnColumnClick)
ON_NOTIFY(LVN_BEGINLABELEDIT, IDC_DATA_LIST, OnBeginLabelEdit)
ON_NOTIFY(LVN_ENDLABELEDIT, IDC_DATA_LIST, OnEndLabelEdit)
END_MESSAGE_MAP()

namespace {

// Compared with the record's bVariant for types 21 and 29, which several object kinds share. The
// value -1 serves twice: as the wildcard in the filter table and as the answer for an object that
// cannot be found.
constexpr INT kKindAny = -1;
constexpr INT kKindAlarm = 0;
constexpr INT kKindEvent = 1;
constexpr INT kKindAlarmBar = 2;

// A box's state is kept by its position in this table, and the first matching row wins. Type 27
// has a name but no row, so its changes show only while all objects are let through.
constexpr std::array<DataMonitorFilter, kDataMonitorFilters> kFilters = {{
    {IDC_DATA_BIT_LAMP, "BitLamp", 6, kKindAny},
    {IDC_DATA_WORD_LAMP, "WordLamp", 7, kKindAny},
    {IDC_DATA_SET_BIT, "Set Bit", 8, kKindAny},
    {IDC_DATA_SET_WORD, "Set Word", 9, kKindAny},
    {IDC_DATA_TOGGLE, "ToggleSwitch", 10, kKindAny},
    {IDC_DATA_MULTISTATE, "MultiState", 11, kKindAny},
    {IDC_DATA_NUMERIC_INPUT, "NumericInput", 13, kKindAny},
    {IDC_DATA_NUMERIC_DISPLAY, "NumericDisplay", 14, kKindAny},
    {IDC_DATA_ASCII_INPUT, "AsciiInput", 15, kKindAny},
    {IDC_DATA_ASCII_DISPLAY, "AsciiDisplay", 16, kKindAny},
    {IDC_DATA_MOVE, "Move", 17, kKindAny},
    {IDC_DATA_ANIMATION, "Animation", 18, kKindAny},
    {IDC_DATA_WINDOW_POPUP, "WindowPopup", 19, kKindAny},
    {IDC_DATA_WINDOW_CONTROL, "Window Control", 20, kKindAny},
    {IDC_DATA_ALARM_DISPLAY, "AlarmDisplay", 21, kKindAlarm},
    {IDC_DATA_ALARM_BAR, "AlarmBar", 21, kKindAlarmBar},
    {IDC_DATA_EVENT_DISPLAY, "EventDisplay", 21, kKindEvent},
    {IDC_DATA_TREND, "Trend", 22, kKindAny},
    {IDC_DATA_BAR_GRAPH, "BarGraph", 24, kKindAny},
    {IDC_DATA_METER, "Meter", 25, kKindAny},
    {IDC_DATA_ALARM_SCAN, "AlarmScan", 29, kKindAlarm},
    {IDC_DATA_EVENT_LOG, "EventLog", 29, kKindEvent},
    {IDC_DATA_PLC_CONTROL, "PLC Control", 30, kKindAny},
    {IDC_DATA_DATA_TRANSFER, "DataTransfer", 32, kKindAny},
    // Trend displays fill their curves from the same data as the samplers:
    // the Trend box governs both.
    {IDC_DATA_TREND, "Trend", 23, kKindAny},
}};

struct Column {
  const char* pszHeading;
  int nWidth;
};
constexpr Column kColumns[kDataMonitorColumns] = {
    {"Count", 53},      {"WI/OI", 60},   {"Object", 110}, {"Access Type", 100},
    {"Addr Type", 90}, {"Address", 75}, {"Data(HEX)[low byte list first]", 300},
};

const CRect kListRect(4, 80, 640, 220);
constexpr UINT kSizeRestored = 0;  // a plain size, not a minimised one

bool SharedType(INT type) { return type == 21 || type == 29; }

// The filter entry of a type and kind; null when no box governs it.
const DataMonitorFilter* FilterOf(INT type, INT kind, INT* index) {
  for (size_t i = 0; i < kFilters.size(); ++i) {
    const DataMonitorFilter& f = kFilters[i];
    if (f.nType != type || (f.nKind != kKindAny && f.nKind != kind)) continue;
    if (index) *index = INT(i);
    return &f;
  }
  return nullptr;
}

}  // namespace

const std::array<DataMonitorFilter, kDataMonitorFilters>& DataMonitorFilters() { return kFilters; }

// Answers -1 for a closed window or a missing object. One lock covers the open check and the
// record read, so the window cannot close in between.
INT DataMonitorObjectKind(INT window, INT index) {
  std::lock_guard lock(KernelLock());
  if (!IsWindowOpen(window)) return -1;
  const ObjectRecord* record = GetWindowObject(window, index);
  return record ? INT(record->bVariant) : -1;
}

std::string DataMonitorObjectText(INT type, INT kind) {
  switch (type) {
    case 6: return "Bit Lamp";
    case 7: return "Word Lamp";
    case 8: return "Set Bit";
    case 9: return "Set Word";
    case 10: return "Toggle Switch";
    case 11: return "MultiState Switch";
    case 13: return "Numeric Input";
    case 14: return "Numeric Data";
    case 15: return "Ascii Input";
    case 16: return "Ascii Data";
    case 17: return "Moving Shape";
    case 18: return "Animation";
    case 19: return "Indirect Window";
    case 20: return "Direct Window";
    case 21:
      if (kind == kKindAlarmBar) return "Alarm Bar";
      if (kind == kKindAlarm) return "Alarm Display";
      if (kind == kKindEvent) return "Event Display";
      return "";
    case 22:
    case 23: return "Trend Display";
    case 24: return "Bar Graph";
    case 25: return "Meter Display";
    case 27: return "Recipe Transfer";
    case 29:
      if (kind == kKindAlarm) return "Alarm Scan";
      if (kind == kKindEvent) return "Event Log";
      return "";
    case 30: return "PLC Control";
    case 32: return "Data Transfer";
    default: {
      char text[24];
      std::snprintf(text, sizeof text, "ID:%d", type);
      return text;
    }
  }
}

// Bits print ON or OFF from the first word; a bit number outside 0 to 15 reads OFF. Words print
// byte by byte, low byte first: count 2 with 0x1234 and 0x00FF gives "34 12 FF 00 ". A negative
// count yields no text.
std::string DataMonitorDataText(INT deviceType, INT bitOrCount, const WORD* values) {
  if (IsBitDeviceType(deviceType)) {
    const bool on = bitOrCount >= 0 && bitOrCount < 16 && ((values[0] >> bitOrCount) & 1);
    return on ? "ON" : "OFF";
  }
  // The entry holds 50 words though a count byte can name up to 127.
  const INT bytes = std::min(bitOrCount * 2, kDataMonitorDataBytes);
  std::string text;
  text.reserve(size_t(std::max(bytes, 0)) * 3);
  for (INT i = 0; i < bytes; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", (values[i / 2] >> (8 * (i % 2))) & 0xFF);
    text += hex;
  }
  return text;
}

std::string DataMonitorColumnText(const DataMonitorEntry& e, int column) {
  char text[96] = {};
  switch (column) {
    case 0: std::snprintf(text, sizeof text, "%u", e.dwSequence); break;
    case 1: std::snprintf(text, sizeof text, "%d/%d", DisplayWindowNumber(e.nWindow), e.nIndex + 1); break;
    case 2: return e.szObject;
    case 3: return e.nAccess == 0 ? "read" : e.nAccess == 1 ? "write" : "";
    case 4: {
      const char* name = DeviceTypeName(e.nDeviceType);
      return name ? name : "";
    }
    case 5:
      return FormatPlcAddress(2, e.nBitOrCount, FindAddressType(e.nDeviceType), e.nAddress, e.nBitOrCount,
                              e.wStation);
    case 6: return e.szData;
    default: break;
  }
  return text;
}

// Column 0 sorts backwards, highest number first, which matches the order in which rows arrive.
// Column 1 compares the index only within the same window, and the data column has no order: its
// entries all compare equal.
int CompareDataMonitorEntries(const DataMonitorEntry& a, const DataMonitorEntry& b, int column) {
  auto order = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
  switch (column) {
    case 0: return order(b.dwSequence, a.dwSequence);
    case 1: return a.nWindow != b.nWindow ? order(a.nWindow, b.nWindow) : order(a.nIndex, b.nIndex);
    case 2: return strcasecmp(a.szObject, b.szObject);
    case 3: return order(a.nAccess, b.nAccess);
    case 4: return order(a.nDeviceType, b.nDeviceType);
    case 5: return order(a.nAddress, b.nAddress);
    default: return 0;
  }
}

// ---- The entries and filters ------------------------------------------------------

DataMonitorLog::DataMonitorLog() : m_entries(kDataMonitorEntries) {}

// Pause beats everything, and the all-objects switch beats the boxes. A type without a row in the
// filter table is refused, except for the shared types handled below.
bool DataMonitorLog::Accepts(INT objectType, INT kind) const {
  if (m_pause) return false;
  if (m_allObject) return true;
  INT index = -1;
  const DataMonitorFilter* filter = FilterOf(objectType, kind, &index);
  if (SharedType(objectType)) {
    // A closed window's change, and a kind no box names, always pass.
    if (kind < 0 || !filter) return true;
  }
  return filter && m_filters[size_t(index)] != 0;
}

// Overwrites the slot at the write position without moving on; Advance does that once the row
// exists. The sequence number rises here, so a change whose row cannot be inserted leaves a gap.
INT DataMonitorLog::Fill(const DataChangeEntry& change, INT kind) {
  DataMonitorEntry& e = m_entries[size_t(m_write)];
  e.dwSequence = m_sequence++;
  const std::string object = DataMonitorObjectText(change.wObjectType, kind);
  std::snprintf(e.szObject, sizeof e.szObject, "%s", object.c_str());
  e.nWindow = change.nWindow;
  e.nIndex = change.nIndex;
  e.nAccess = INT(static_cast<signed char>(change.bKind));
  e.nDeviceType = change.wDeviceType;
  // Read as signed, a byte of 128 or more turns negative, 200 becoming -56, and
  // DataMonitorDataText then shows OFF for a bit and nothing for words.
  e.nBitOrCount = INT(static_cast<signed char>(change.bCount));
  e.nAddress = change.nAddress;
  e.wStation = change.wStation;
  const std::string data = DataMonitorDataText(e.nDeviceType, e.nBitOrCount, change.awValues);
  std::snprintf(e.szData, sizeof e.szData, "%s", data.c_str());
  return m_write;
}

// The answer is the state before this step: the call that passes the last slot still returns
// false, since the first reused slot comes only with the next change.
bool DataMonitorLog::Advance() {
  const bool wrapped = m_wrapped;
  if (++m_write >= kDataMonitorEntries) {
    m_write = 0;
    m_wrapped = true;
  }
  return wrapped;
}

// ---- The dialog ----------------------------------------------------------------------

CDataMonitorDialog::CDataMonitorDialog() : CDialog(IDD_DATA_MONITOR) {}

CDataMonitorDialog::~CDataMonitorDialog() {
  m_notified = true;  // a monitor deleted by its owner tells it nothing
  if (GetQWidget()) DestroyWindow();
}

void CDataMonitorDialog::SetSlot(INT slot) {
  m_slot = slot;
  char title[32];
  std::snprintf(title, sizeof title, "Data Monitor %d", slot);
  SetWindowText(title);
}

BOOL CDataMonitorDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // A frame the user sizes: the list follows.
  if (QWidget* window = GetQWidget()) {
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  m_list = std::make_unique<CListCtrl>();
  m_list->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_EDITLABELS, kListRect, this, IDC_DATA_LIST);
  for (int c = 0; c < kDataMonitorColumns; ++c)
    m_list->InsertColumn(c, kColumns[c].pszHeading, LVCFMT_LEFT, kColumns[c].nWidth);
  m_list->SetItemCount(kDataMonitorEntries);
  m_initialized = true;
  return TRUE;
}

void CDataMonitorDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // Small sizes are ignored so the list keeps a positive width and height. With the list at 4,80,
  // the subtracted 6 and 82 leave 2 units free at the right and bottom: a 650 by 300 client gives
  // a list of 644 by 218.
  if (m_initialized && m_list && nType == kSizeRestored && cx > 50 && cy > 150)
    m_list->MoveWindow(kListRect.left, kListRect.top, cx - 6, cy - 82);
}

// Fill must come before InsertItem because the row's text is read from the slot on demand. The old
// row goes once the new one is in at row 0, which the delete skips because both carry the same
// slot. A failed insert returns before Advance, so the next change reuses the slot.
void CDataMonitorDialog::AddDataChange(const DataChangeEntry& change) {
  if (!m_list || !m_list->GetQWidget() || m_log.Paused()) return;
  const INT kind = SharedType(change.wObjectType) ? DataMonitorObjectKind(change.nWindow, change.nIndex) : kKindAny;
  if (!m_log.Accepts(change.wObjectType, kind)) return;
  const INT slot = m_log.Fill(change, kind);
  if (m_list->InsertItem(LVIF_TEXT | LVIF_PARAM, 0, LPSTR_TEXTCALLBACK, 0, 0, 0, LPARAM(slot)) < 0) return;
  if (m_log.Wrapped()) DeleteRowOf(slot, 0);
  m_log.Advance();
}

void CDataMonitorDialog::AddDataChanges(const std::vector<DataChangeEntry>& changes) {
  QWidget* list = m_list ? m_list->GetQWidget() : nullptr;
  if (!list || changes.empty()) return;
  // One repaint for the batch.
  const bool updates = list->updatesEnabled();
  list->setUpdatesEnabled(false);
  for (const DataChangeEntry& change : changes) AddDataChange(change);
  list->setUpdatesEnabled(updates);
}

void CDataMonitorDialog::DeleteRowOf(INT slot, int except) {
  // Unsorted, the bottom row holds it; after a sort it may be anywhere.
  const int count = m_list->GetItemCount();
  for (int row = count - 1; row >= 0; --row) {
    if (row == except || INT(m_list->GetItemData(row)) != slot) continue;
    m_list->DeleteItem(row);
    return;
  }
}

void CDataMonitorDialog::NotifyOwner() {
  if (m_notified) return;
  // Set before the callback, so a DestroyWindow triggered from inside it does not notify a second
  // time.
  m_notified = true;
  if (m_notify) m_notify(kDataMonitorClosedMessage, 0, LPARAM(m_slot));
}

void CDataMonitorDialog::OnOK() {
  NotifyOwner();
  DestroyWindow();
}

void CDataMonitorDialog::OnCancel() {
  NotifyOwner();
  DestroyWindow();
}

// Can be reached without OnOK or OnCancel, so it notifies too; after those the flag makes the call
// do nothing. The label edit ends while the list still exists, and clearing m_initialized stops
// OnSize from moving the list during teardown.
BOOL CDataMonitorDialog::DestroyWindow() {
  NotifyOwner();
  if (m_list) m_list->EndLabelEdit(FALSE);
  m_initialized = false;
  return CDialog::DestroyWindow();
}

void CDataMonitorDialog::OnPause() { m_log.SetPause(!m_log.Paused()); }

void CDataMonitorDialog::OnAllObject() { m_log.SetAllObject(!m_log.AllObject()); }

// There is no early exit after a match: Trend has two rows with one id, for types 22 and 23, and
// both must flip together.
void CDataMonitorDialog::OnFilterBox(UINT nID) {
  for (size_t i = 0; i < kFilters.size(); ++i)
    if (UINT(kFilters[i].nControl) == nID) m_log.SetFilter(INT(i), !m_log.Filter(INT(i)));
}

void CDataMonitorDialog::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
  // lParam holds the ring slot, not the row number, so the text stays right after sorting.
  const INT slot = INT(info->item.lParam);
  if ((info->item.mask & LVIF_TEXT) && slot >= 0 && slot < kDataMonitorEntries) {
    // The list gets a pointer, so the text lives in a member that outlasts this call; the next
    // request overwrites it.
    m_text = DataMonitorColumnText(m_log.Entry(slot), info->item.iSubItem);
    info->item.pszText = m_text.data();
  }
  *pResult = 0;
}

// Rows are compared through their slots, and only the rows move; the log's entries stay where they
// are. Later changes still go in at the top, so the sorted order does not last.
void CDataMonitorDialog::SortColumn(int column) {
  if (!m_list) return;
  struct Sort {
    const DataMonitorLog* log;
    int column;
  } sort{&m_log, column};
  m_list->SortItems(
      [](LPARAM a, LPARAM b, LPARAM data) {
        const auto* s = reinterpret_cast<const Sort*>(data);
        return CompareDataMonitorEntries(s->log->Entry(INT(a)), s->log->Entry(INT(b)), s->column);
      },
      DWORD_PTR(&sort));
}

void CDataMonitorDialog::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  SortColumn(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem);
  *pResult = 0;
}

void CDataMonitorDialog::OnBeginLabelEdit(NMHDR*, LRESULT* pResult) {
  if (m_list)
    if (CEdit* edit = m_list->GetEditControl()) edit->LimitText(kDataMonitorLabelLimit);
  *pResult = 0;
}

// The typed text goes into the ring entry, not into the row, and lasts until the slot is refilled.
// Empty or null text keeps the old name; the result 0 tells the list not to store the text itself.
void CDataMonitorDialog::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
  const INT slot = INT(info->item.lParam);
  // The text names the row's object; the first column keeps its number.
  if (info->item.iItem >= 0 && info->item.pszText && info->item.pszText[0] && slot >= 0 &&
      slot < kDataMonitorEntries) {
    DataMonitorEntry& e = m_log.Entry(slot);
    std::snprintf(e.szObject, sizeof e.szObject, "%.*s", kDataMonitorLabelLimit, info->item.pszText);
    if (QWidget* list = m_list ? m_list->GetQWidget() : nullptr) list->update();
  }
  *pResult = 0;
}

}  // namespace hmi::shell
