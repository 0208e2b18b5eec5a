// The Data Monitor: lists the PLC data changes that reach the panel's
// objects, newest on top, one row per accepted change with its running
// number, window and object, object kind, read or write, device type and
// address, and the data (ON/OFF for bits, the bytes in hexadecimal for
// words). Each monitor keeps its own 1000-entry ring and its own filters by
// object kind; the rows show their entries' texts on demand. The view hands
// it the changes in batches on the user-interface thread.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "emulator/shell/viewservices.h"
#include "platform/ui/dialog.h"

class CListCtrl;

namespace hmi::shell {

inline constexpr INT kDataMonitorEntries = 1000;
inline constexpr INT kDataMonitorFilters = 25;
inline constexpr size_t kDataMonitorObjectText = 64;
// The entry's 50 words: at most 100 bytes of three characters each.
inline constexpr INT kDataMonitorDataBytes = kDataChangeValues * 2;
inline constexpr size_t kDataMonitorDataText = kDataMonitorDataBytes * 3 + 1;
inline constexpr INT kDataMonitorColumns = 7;
inline constexpr INT kDataMonitorLabelLimit = 20;
// The message a closing monitor sends its owner (wParam 0, lParam = slot).
inline constexpr UINT kDataMonitorClosedMessage = 1025;

struct DataMonitorEntry {
  DWORD dwSequence = 0;
  INT nWindow = 0;
  INT nIndex = 0;
  char szObject[kDataMonitorObjectText] = {};
  INT nAccess = 0;        // 0 read, 1 write
  INT nDeviceType = 0;
  INT nBitOrCount = 0;    // bit number of a bit device, else words
  INT nAddress = 0;
  WORD wStation = 0;
  char szData[kDataMonitorDataText] = {};
};

// One filter box: its control, and the object type (and for the shared
// types 21 and 29 the kind: -1 any) it lets through.
struct DataMonitorFilter {
  int nControl;
  const char* pszCaption;
  INT nType;
  INT nKind;
};
const std::array<DataMonitorFilter, kDataMonitorFilters>& DataMonitorFilters();

// The kind of a shared-type object (types 21 and 29) as its record tells
// it: 0 alarm (alarm scan), 1 event, 2 alarm bar; -1 when the window is not
// open. Takes the kernel lock.
INT DataMonitorObjectKind(INT window, INT index);
// The object text of a change (empty for a shared type whose window is
// closed or whose kind is none of the known ones).
std::string DataMonitorObjectText(INT type, INT kind);
// The data text: ON/OFF of the bit, or the first 2 x count bytes (at most
// 100) as "%02X ".
std::string DataMonitorDataText(INT deviceType, INT bitOrCount, const WORD* values);
// The text a column shows for an entry.
std::string DataMonitorColumnText(const DataMonitorEntry& entry, int column);
// A column's order of two entries (<0, 0, >0).
int CompareDataMonitorEntries(const DataMonitorEntry& a, const DataMonitorEntry& b, int column);

// The entries and filters of one monitor, apart from its window.
class DataMonitorLog {
 public:
  DataMonitorLog();
  // Filter switch i of the table above; All Object and Pause.
  void SetFilter(INT i, bool on) { m_filters[size_t(i)] = on ? 1 : 0; }
  bool Filter(INT i) const { return m_filters[size_t(i)] != 0; }
  void SetAllObject(bool on) { m_allObject = on ? 1 : 0; }
  void SetPause(bool on) { m_pause = on ? 1 : 0; }
  bool AllObject() const { return m_allObject != 0; }
  bool Paused() const { return m_pause != 0; }

  // Whether the filters take the change; kind as DataMonitorObjectKind.
  bool Accepts(INT objectType, INT kind) const;
  // Fills the entry at the write index; answers its slot.
  INT Fill(const DataChangeEntry& change, INT kind);
  // Moves the write index on after the row was shown; true when the ring
  // had wrapped, so that the slot's earlier row has to go.
  bool Advance();
  INT WriteIndex() const { return m_write; }
  bool Wrapped() const { return m_wrapped; }
  DWORD Sequence() const { return m_sequence; }
  DataMonitorEntry& Entry(INT slot) { return m_entries[size_t(slot)]; }
  const DataMonitorEntry& Entry(INT slot) const { return m_entries[size_t(slot)]; }

 private:
  std::vector<DataMonitorEntry> m_entries;
  INT m_write = 0;
  bool m_wrapped = false;
  DWORD m_sequence = 0;
  std::array<DWORD, kDataMonitorFilters> m_filters{};
  DWORD m_allObject = 0;
  DWORD m_pause = 0;
};

class CDataMonitorDialog : public CDialog {
 public:
  CDataMonitorDialog();
  ~CDataMonitorDialog() override;

  // The slot among the view's monitors; the title "Data Monitor %d".
  void SetSlot(INT slot);
  INT Slot() const { return m_slot; }
  // What closing tells the owner: message 1025, wParam 0, lParam the slot.
  void SetOwnerNotify(std::function<void(UINT, WPARAM, LPARAM)> notify) { m_notify = std::move(notify); }

  // One change; on the user-interface thread.
  void AddDataChange(const DataChangeEntry& change);
  // A batch of changes, the list redrawn once.
  void AddDataChanges(const std::vector<DataChangeEntry>& changes);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL DestroyWindow() override;
  void OnSize(UINT nType, int cx, int cy) override;

  // Check boxes, by control.
  void OnPause();
  void OnAllObject();
  void OnFilterBox(UINT nID);
  // List notifications.
  void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
  void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  // Sorts the rows by a column's order.
  void SortColumn(int column);

  CListCtrl* List() const { return m_list.get(); }
  DataMonitorLog& Log() { return m_log; }
  bool Initialized() const { return m_initialized; }

 private:
  void NotifyOwner();
  // Deletes the row (not row `except`) that shows the entry of `slot`.
  void DeleteRowOf(INT slot, int except);

  DataMonitorLog m_log;
  std::unique_ptr<CListCtrl> m_list;
  std::function<void(UINT, WPARAM, LPARAM)> m_notify;
  std::string m_text;  // the last text request's answer
  INT m_slot = 0;
  bool m_initialized = false;
  bool m_notified = false;
  DECLARE_MESSAGE_MAP()
};

}  // namespace hmi::shell
