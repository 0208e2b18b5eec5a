// The Data Monitor apart from the running kernel: its filters, texts and
// ring of 1000 entries, and its list (rows shown on demand, newest on top,
// sorts, the row of an overwritten entry, label edit); the Message and PLC
// Monitors' lists; the Message Monitor's flags.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "emulator/shell/datamonitor.h"
#include "emulator/shell/messagemonitor.h"
#include "emulator/shell/monitorids.h"
#include "emulator/shell/plcmonitor.h"
#include "platform/ui/edit.h"
#include "platform/ui/listbox.h"
#include "platform/ui/listctrl.h"

namespace {

using hmi::shell::CDataMonitorDialog;
using hmi::shell::DataChangeEntry;
using hmi::shell::DataMonitorLog;

// Object types 21 and 29 are each shared by several displays, and this kind tells them apart. The
// -1 also serves for types that have no kind.
constexpr INT kAlarm = 0, kEvent = 1, kAlarmBar = 2, kClosed = -1;

// Builds a change with harmless defaults, so that a test names only what it checks.
DataChangeEntry Change(INT type, INT window = 10, INT index = 0, WORD device = 5, BYTE count = 1) {
  DataChangeEntry e;
  e.nWindow = window;
  e.nIndex = index;
  e.wObjectType = WORD(type);
  e.wDeviceType = device;
  e.bCount = count;
  e.nAddress = 100;
  return e;
}

// Accepts decides by object type and, for the shared types, by kind. Each case gives one pair its
// box must let through and a near neighbour that must stay out.
TEST(DataMonitorLog, TheBoxesAllObjectAndPauseDecideWhatIsKept) {
  DataMonitorLog log;
  // Nothing ticked: nothing passes, not even a shared type of an open window.
  for (INT type : {6, 12, 21, 29, 32}) EXPECT_FALSE(log.Accepts(type, type == 21 || type == 29 ? kAlarm : -1)) << type;
  // A closed window's alarm or event object always passes.
  EXPECT_TRUE(log.Accepts(21, kClosed));
  EXPECT_TRUE(log.Accepts(29, kClosed));

  struct Case {
    int control;
    INT type, kind;
    INT otherType, otherKind;  // what the box must not let through
  };
  const Case cases[] = {
      {hmi::shell::IDC_DATA_BIT_LAMP, 6, -1, 7, -1},
      {hmi::shell::IDC_DATA_ALARM_BAR, 21, kAlarmBar, 21, kAlarm},
      {hmi::shell::IDC_DATA_ALARM_DISPLAY, 21, kAlarm, 21, kEvent},
      {hmi::shell::IDC_DATA_EVENT_DISPLAY, 21, kEvent, 21, kAlarmBar},
      {hmi::shell::IDC_DATA_ALARM_SCAN, 29, kAlarm, 29, kEvent},
      {hmi::shell::IDC_DATA_EVENT_LOG, 29, kEvent, 29, kAlarm},
      {hmi::shell::IDC_DATA_TREND, 23, -1, 24, -1},
      {hmi::shell::IDC_DATA_DATA_TRANSFER, 32, -1, 30, -1},
  };
  // SetFilter wants the position in the filter table, not the control id, so the loop looks it up.
  // An id missing from the table would tick nothing and fail the first expectation.
  const auto& filters = hmi::shell::DataMonitorFilters();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // A fresh log for each case, so that exactly one box is ticked.
    DataMonitorLog one;
    for (INT i = 0; i < hmi::shell::kDataMonitorFilters; ++i)
      if (filters[size_t(i)].nControl == c.control) one.SetFilter(i, true);
    EXPECT_TRUE(one.Accepts(c.type, c.kind));
    EXPECT_FALSE(one.Accepts(c.otherType, c.otherKind));
  }
  // An unknown kind of a shared type passes whatever is ticked.
  EXPECT_TRUE(log.Accepts(29, 7));

  log.SetAllObject(true);
  EXPECT_TRUE(log.Accepts(12, -1)) << "a function key, which no box names";
  EXPECT_TRUE(log.Accepts(48, -1));
  // Pause wins over everything else: type 6 is refused although All Object is still on.
  log.SetPause(true);
  EXPECT_FALSE(log.Accepts(6, -1));
}

TEST(DataMonitorLog, TextsOfObjectsDataAndColumns) {
  EXPECT_EQ(hmi::shell::DataMonitorObjectText(12, -1), "ID:12");
  EXPECT_EQ(hmi::shell::DataMonitorObjectText(21, kAlarmBar), "Alarm Bar");
  EXPECT_EQ(hmi::shell::DataMonitorObjectText(21, kClosed), "");
  EXPECT_EQ(hmi::shell::DataMonitorObjectText(29, kEvent), "Event Log");
  EXPECT_EQ(hmi::shell::DataMonitorObjectText(23, -1), "Trend Display");

  // 0x1234 has bits 4 and 9 set and bits 1 and 3 clear, which gives the ON and OFF cases. Bit 20
  // must read OFF: wrapped to bit 4, or carried into the second word, it would read ON.
  WORD values[hmi::shell::kDataChangeValues] = {0x1234, 0x5678};
  struct Case {
    INT device, bitOrCount;
    std::string text;
  };
  // For bit devices the second number is a bit position, for the others a count of words. Words
  // print low byte first, three characters a byte, and a count of zero or less gives an empty
  // text.
  const Case cases[] = {
      {2, 3, "OFF"},  {2, 4, "ON"},  {120, 9, "ON"},  {160, 1, "OFF"}, {2, 20, "OFF"}, {2, -1, "OFF"},
      {9, 2, "34 12 78 56 "},        {9, 1, "34 12 "}, {9, 0, ""},      {9, -3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.device) + "/" + std::to_string(c.bitOrCount));
    EXPECT_EQ(hmi::shell::DataMonitorDataText(c.device, c.bitOrCount, values), c.text);
  }
  // A count byte of 127 words reads only the entry's 100 bytes.
  EXPECT_EQ(hmi::shell::DataMonitorDataText(9, 127, values).size(), 300u);

  DataMonitorLog log;
  // The index is counted from 0 but shown from 1, so index 4 of window 10 reads "10/5". The count
  // of 2 prints the second word too, though only the first was set.
  DataChangeEntry write = Change(9, 10, 4, 9, 2);
  write.bKind = 1;
  write.awValues[0] = 0x00FF;
  const INT slot = log.Fill(write, -1);
  const hmi::shell::DataMonitorEntry& e = log.Entry(slot);
  EXPECT_EQ(hmi::shell::DataMonitorColumnText(e, 0), "0");
  EXPECT_EQ(hmi::shell::DataMonitorColumnText(e, 1), "10/5");
  EXPECT_EQ(hmi::shell::DataMonitorColumnText(e, 2), "Set Word");
  EXPECT_EQ(hmi::shell::DataMonitorColumnText(e, 3), "write");
  EXPECT_EQ(hmi::shell::DataMonitorColumnText(e, 6), "FF 00 00 00 ");
  EXPECT_EQ(log.Sequence(), 1u);
}

// Each test gets a real dialog without the kernel behind it and feeds it changes by hand. Messages
// to the owner are collected in `closed_` in place of a parent window.
class DataMonitorDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg_.Create(hmi::shell::IDD_DATA_MONITOR));
    dlg_.SetOwnerNotify([this](UINT message, WPARAM w, LPARAM l) { closed_.push_back({message, w, l}); });
    list_ = dlg_.List();
    ASSERT_NE(list_, nullptr);
  }
  // Sends the same notification as a user's click, so a second click on a check box turns it off
  // again.
  void Click(int control) { dlg_.OnCmdMsg(UINT(control), int(BN_CLICKED), nullptr, nullptr); }
  std::string Text(int row, int column) { return std::string(list_->GetItemText(row, column).GetString()); }

  struct Closed {
    UINT message;
    WPARAM w;
    LPARAM l;
  };
  CDataMonitorDialog dlg_;
  CListCtrl* list_ = nullptr;
  std::vector<Closed> closed_;
};

TEST_F(DataMonitorDialogTest, RowsComeNewestFirstAndTheRingKeeps1000) {
  dlg_.SetSlot(0);
  CString title;
  dlg_.GetWindowText(title);
  EXPECT_EQ(std::string(title.GetString()), "Data Monitor 0");
  EXPECT_EQ(list_->GetColumnCount(), 7);

  dlg_.AddDataChange(Change(6));
  EXPECT_EQ(list_->GetItemCount(), 0) << "nothing ticked";
  Click(hmi::shell::IDC_DATA_ALL_OBJECT);
  std::vector<DataChangeEntry> batch;
  // 1001 entries are numbered 0 to 1000 in a ring of 1000, so entry 0 is overwritten and the rows
  // run from 1000 down to 1. The change refused above took no number.
  for (INT i = 0; i < 1001; ++i) batch.push_back(Change(12, 10, i % 7));
  dlg_.AddDataChanges(batch);
  ASSERT_EQ(list_->GetItemCount(), 1000);
  EXPECT_EQ(Text(0, 0), "1000");
  EXPECT_EQ(Text(999, 0), "1");
  EXPECT_EQ(Text(0, 2), "ID:12");

  // Paused changes are never shown, later neither.
  Click(hmi::shell::IDC_DATA_PAUSE);
  dlg_.AddDataChange(Change(6));
  Click(hmi::shell::IDC_DATA_PAUSE);
  dlg_.AddDataChange(Change(6));
  // The paused change took no number either: the next one shown follows 1000 directly.
  EXPECT_EQ(Text(0, 0), "1001");
  EXPECT_EQ(Text(0, 2), "Bit Lamp");
}

// A row stands for a slot of the ring and fetches its text on demand. When a slot is reused, its
// old row must go wherever sorting has put it, or two rows would show the new entry.
TEST_F(DataMonitorDialogTest, AfterASortTheWrappedRingDropsTheRowOfTheOverwrittenEntry) {
  Click(hmi::shell::IDC_DATA_ALL_OBJECT);
  std::vector<DataChangeEntry> batch;
  // Windows 10 to 1009 in the order of arrival, so sorted by window the numbers 0 to 999 run down
  // the list.
  for (INT i = 0; i < 1000; ++i) batch.push_back(Change(7, 10 + i));
  dlg_.AddDataChanges(batch);
  // By window, ascending: the oldest entry (window 10) is on top now.
  dlg_.SortColumn(1);
  EXPECT_EQ(Text(0, 0), "0");
  EXPECT_EQ(Text(999, 0), "999");
  // This entry gets number 1000 and the slot of number 0. Its row goes on top despite the sort,
  // and the row removed is the former top one, not the bottom one.
  dlg_.AddDataChange(Change(7, 5));  // overwrites the oldest entry
  ASSERT_EQ(list_->GetItemCount(), 1000);
  EXPECT_EQ(Text(0, 0), "1000");
  EXPECT_EQ(Text(999, 0), "999") << "the bottom row's entry is still in the ring";
  int showingNewest = 0;
  for (int row = 0; row < list_->GetItemCount(); ++row) showingNewest += Text(row, 0) == "1000";
  EXPECT_EQ(showingNewest, 1) << "no second row shows the overwritten slot";

  // The count column sorts newest first and by value: as text, "999" would come before "1000".
  dlg_.SortColumn(0);
  EXPECT_EQ(Text(0, 0), "1000");
  EXPECT_EQ(Text(1, 0), "999");
  EXPECT_EQ(Text(999, 0), "1");
}

// The label edit opens on the row, but the new text becomes the object's name in column 2. The
// slot number 3 set here comes back in the closing message, which tells the owner which monitor
// has gone.
TEST_F(DataMonitorDialogTest, ALabelEditRenamesTheObjectAndClosingTellsTheOwner) {
  dlg_.SetSlot(3);
  Click(hmi::shell::IDC_DATA_WORD_LAMP);
  dlg_.AddDataChange(Change(7));
  ASSERT_EQ(list_->GetItemCount(), 1);
  CEdit* edit = list_->EditLabel(0);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetLimitText(), 20u);
  edit->SetWindowText("Tank level");
  list_->EndLabelEdit(TRUE);
  EXPECT_EQ(Text(0, 2), "Tank level");
  EXPECT_EQ(Text(0, 0), "0") << "the first column keeps the count";
  // An emptied or cancelled edit keeps the name.
  edit = list_->EditLabel(0);
  ASSERT_NE(edit, nullptr);
  // The edit is confirmed, not cancelled, and still an empty text must not replace the name.
  edit->SetWindowText("");
  list_->EndLabelEdit(TRUE);
  EXPECT_EQ(Text(0, 2), "Tank level");

  dlg_.OnCancel();
  ASSERT_EQ(closed_.size(), 1u);
  EXPECT_EQ(closed_[0].message, 1025u);
  EXPECT_EQ(closed_[0].w, 0u);
  EXPECT_EQ(closed_[0].l, 3);
  // Cancelling destroys the window, while the dialog object itself lives on in the fixture.
  EXPECT_EQ(dlg_.GetQWidget(), nullptr);
}

// Both monitors must treat their lists alike, so one set of cases runs over each through a common
// function type. The item data has to stay with its line as rows are pushed down.
TEST(MonitorLists, BatchesGoOnTopNewestFirstAndTheNewest1000Stay) {
  hmi::shell::CMessageMonitorDialog messages;
  hmi::shell::CPLCMonitorDialog plc;
  ASSERT_TRUE(messages.Create(hmi::shell::IDD_MESSAGE_MONITOR));
  ASSERT_TRUE(plc.Create(hmi::shell::IDD_PLC_MONITOR));
  plc.m_open = true;
  using Lines = std::deque<hmi::shell::MonitorLine>;
  struct Case {
    const char* monitor;
    std::function<void(const Lines&)> add;
    CListBox* list;
  };
  const Case cases[] = {
      {"Message Monitor", [&](const Lines& l) { messages.AddLines(l); },
       dynamic_cast<CListBox*>(messages.GetDlgItem(hmi::shell::IDC_MESSAGE_LIST))},
      {"PLC Monitor", [&](const Lines& l) { plc.AddActivity(l); }, plc.Activity()},
  };
  std::vector<hmi::shell::MonitorLine> lines;
  // The item value packs 11 into the high word and the line number into the low word, so a row can
  // be matched to its line.
  for (int i = 0; i < 1500; ++i) lines.push_back({"line " + std::to_string(i), DWORD((11 << 16) | i)});
  lines.back().dwItem = DWORD(-1);  // a PLC Monitor line of no block
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monitor);
    ASSERT_NE(c.list, nullptr);
    c.add({lines.begin(), lines.begin() + 700});
    c.add({lines.begin() + 700, lines.end()});
    ASSERT_EQ(c.list->GetCount(), 1000);
    CString top, bottom;
    c.list->GetText(0, top);
    c.list->GetText(999, bottom);
    EXPECT_EQ(std::string(top.GetString()), "line 1499");
    EXPECT_EQ(std::string(bottom.GetString()), "line 500");
    EXPECT_EQ(INT(LPARAM(c.list->GetItemData(1))), (11 << 16) | 1498);
    EXPECT_EQ(INT(LPARAM(c.list->GetItemData(0))), -1);
  }
  plc.Close();
  messages.OnOK();
}

// Recording needs both flags, open and capturing. Opening alone is not enough, and OnOK clears
// both and destroys the window.
TEST(MessageMonitor, ItsFlagsFollowCaptureAndClose) {
  hmi::shell::CMessageMonitorDialog dlg;
  ASSERT_TRUE(dlg.Create(hmi::shell::IDD_MESSAGE_MONITOR));
  dlg.SetOpen(true);
  EXPECT_FALSE(dlg.Recording()) << "Capture starts off";
  dlg.OnCmdMsg(UINT(hmi::shell::IDC_MESSAGE_CAPTURE), int(BN_CLICKED), nullptr, nullptr);
  EXPECT_TRUE(dlg.Recording());
  dlg.OnOK();
  EXPECT_FALSE(dlg.Recording());
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_FALSE(dlg.Capturing());
  EXPECT_EQ(dlg.GetQWidget(), nullptr);
}

}  // namespace
