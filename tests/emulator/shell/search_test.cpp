// The Search dialog on a compiled project run off-line: the window walk by
// part kind and by PLC address, and the dialog's list, status, settings and
// clipboard text.
#include <gtest/gtest.h>

#include <QWidget>
#include <mutex>

#include "emulator/comm/linkparameters.h"
#include "emulator/comm/plctypetable.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/shell/monitorids.h"
#include "emulator/shell/searchdialog.h"
#include "emulator/shell/searchrange.h"
#include "emulator/shell/searchwalk.h"
#include "emulator/shell/viewservices.h"
#include "emulator/objects/objectrecord.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listbox.h"
#include "tests/emulator/shell/emulatorproject.h"

namespace {
using hmi::shell::SearchHit;

// Each row gives an object type, its variant and the search kind they must map to, with the name
// shown in the result lines for that kind.
TEST(SearchParts, SharedTypesCountAsTheirOwnPartKinds) {
  struct Case {
    INT type;
    BYTE variant;
    INT kind;
    const char* line;
  };
  // Type 21 splits by variant: 0 stays kind 21, while kVariantAlarmBar gives 26. Kind 26 is thus
  // reached from type 21, and the row with type 26 itself maps to -1. Kinds 22 and 47 are real
  // kinds without a line name.
  const Case cases[] = {
      {6, 0, 6, "BitLamp"},          {21, 0, 21, "AlarmDisplay"}, {21, kVariantAlarmBar, 26, "AlarmBar"},
      {28, kVariantEvent, 28, "EventDisplay"}, {26, 3, -1, nullptr}, {29, 0, 29, "AlarmScan"},
      {31, kVariantEvent, 31, "EventLog"},     {15, 0, 15, "ASCIIInput"}, {22, 0, 22, nullptr},
      {47, 0, 47, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(hmi::shell::SearchPartKind(c.type, c.variant), c.kind);
    const char* line = hmi::shell::SearchLineName(c.kind);
    // A null name in the row means that SearchLineName has to return null for that kind, which
    // includes kind -1.
    if (c.line)
      EXPECT_STREQ(line, c.line);
    else
      EXPECT_EQ(line, nullptr);
  }
  EXPECT_STREQ(hmi::shell::SearchPartChoices().front().pszName, "All Object");
  EXPECT_EQ(hmi::shell::SearchPartChoices().back().nKind, 48);
}

class SearchTest : public hmi::test::EmulatorProjectTest {
 protected:
  // Compiles the project, starts it off-line and returns once window 10 is open. The kernel lock
  // is taken anew for each poll, so that the kernel can get it in between and open the window.
  void StartOffline() {
    CompileProject(true, true);
    StartWith(" -ma -c0 -b4 -frun.qob");
    ASSERT_TRUE(WaitFor([] {
      std::lock_guard lock(KernelLock());
      return IsWindowOpen(10) != FALSE;
    }));
  }
  // The loaded address type of the PLC's coils (the lamp's device).
  int CoilType() const {
    // The index of a type depends on which address types the project loaded, so it is looked up by
    // type id. Callers have to check for -1 before they index the table.
    for (INT i = 0; i < g_nAddressTypeCount; ++i)
      if (g_astAddressTypes[i].typeId == 2) return i;
    return -1;
  }
};

TEST_F(SearchTest, TheWalkFindsPartsAndAddressesAndLeavesTheWindowTableAlone) {
  StartOffline();
  // Held to the end of the test, so the window table can't change under the searches by other
  // users of the lock. A changed record pointer would then be the walk's own doing.
  std::lock_guard lock(KernelLock());
  WindowRecord* open = GetWindowRecord(10);
  std::vector<SearchHit> lamps = hmi::shell::SearchParts(6);
  ASSERT_EQ(lamps.size(), 1u);
  EXPECT_EQ(lamps[0].nWindow, 10);
  EXPECT_EQ(lamps[0].sText, "W(0010) Ob(001) -BitLamp");
  // Kind 0 stands for all objects, the first entry of SearchPartChoices.
  EXPECT_EQ(hmi::shell::SearchParts(0).size(), 3u) << "the rectangle, the lamp and the set bit";
  EXPECT_EQ(GetWindowRecord(10), open);

  const int coils = CoilType();
  ASSERT_GE(coils, 0);
  hmi::shell::SearchRange range;
  const WORD station = SystemParameterByte(linkparam::kMainStation);
  // The empty second text makes the range end where it starts, so only the one coil is looked for.
  // The station passed in comes back in the range because the text has no station prefix.
  ASSERT_TRUE(hmi::shell::ParseSearchRange("17", "", g_astAddressTypes[coils], false, station, range));
  SearchRecord condition;
  condition.wStation = range.station;
  condition.nLow = range.from;
  condition.nHigh = range.to;
  // The condition holds a pointer into the loaded table, not the id itself, so the table has to
  // stay loaded while the condition is in use.
  condition.pAddressType = &g_astAddressTypes[coils].typeId;
  std::vector<SearchHit> users = hmi::shell::SearchAddresses(condition);
  ASSERT_EQ(users.size(), 2u) << g_astAddressTypes[coils].format[0] << g_astAddressTypes[coils].bitLetter[0] << " "
                              << g_astAddressTypes[coils].offset << " station " << station << " " << range.from;
  EXPECT_NE(users[0].sText.find("-BitLamp"), std::string::npos) << users[0].sText;
  EXPECT_NE(users[1].sText.find("-Setbit"), std::string::npos) << users[1].sText;
  // The range starts one past coil 17, which both parts use, so the same station and type must now
  // give no hit.
  ASSERT_TRUE(hmi::shell::ParseSearchRange("18", "40", g_astAddressTypes[coils], false, station, range));
  condition.nLow = range.from;
  condition.nHigh = range.to;
  EXPECT_TRUE(hmi::shell::SearchAddresses(condition).empty());
  EXPECT_EQ(GetWindowRecord(10), open);
}

TEST_F(SearchTest, TheDialogListsTheLastFoundFirstAndKeepsItsChoices) {
  StartOffline();
  hmi::shell::CSearchDialog dlg;
  ASSERT_TRUE(dlg.Create(hmi::shell::IDD_SEARCH));
  // Set by hand because the test creates the dialog directly; the check after OnOK expects it
  // cleared.
  dlg.m_bOpen = TRUE;
  auto* parts = dynamic_cast<CComboBox*>(dlg.GetDlgItem(hmi::shell::IDC_SEARCH_PARTS));
  auto* list = dynamic_cast<CListBox*>(dlg.GetDlgItem(hmi::shell::IDC_SEARCH_RESULTS));
  ASSERT_TRUE(parts && list);

  dlg.OnPart();
  parts->SetCurSel(0);
  dlg.OnPartChange();
  // The fallback passed to ReadSetting differs from the expected value here and in the next check,
  // so a setting that was never written fails the test.
  EXPECT_EQ(hmi::shell::ReadSetting("Search", "Function", "0"), "1");
  EXPECT_EQ(hmi::shell::ReadSetting("Search", "PartList", "9"), "0");
  dlg.OnSearch();
  ASSERT_EQ(list->GetCount(), 3);
  CString top, status;
  list->GetText(0, top);
  // The lamp is object 1 and the set bit object 2. The walk reaches the higher number later, and
  // the list puts later finds on top.
  EXPECT_EQ(std::string(top.GetString()), "W(0010) Ob(002) -SetBit");
  dlg.GetDlgItemText(hmi::shell::IDC_SEARCH_STATUS, status);
  EXPECT_EQ(std::string(status.GetString()), "Total 3 objects");
  // The line has 23 characters, and CR LF makes 25. The clipboard text keeps the order of the
  // list.
  EXPECT_EQ(dlg.ResultText().substr(0, 25), "W(0010) Ob(002) -SetBit\r\n");

  // Choosing a line outlines the object; closing leaves it drawn plainly.
  list->SetCurSel(0);
  dlg.OnResultChange();
  EXPECT_EQ(dlg.Highlight().Current(), hmi::shell::SelectionOf(10, 2));

  dlg.OnPlc();
  // ParseSearchRange refuses an empty from text, which the dialog reports in its status line
  // instead of searching.
  dlg.SetDlgItemText(hmi::shell::IDC_SEARCH_FROM, "");
  dlg.OnSearch();
  dlg.GetDlgItemText(hmi::shell::IDC_SEARCH_STATUS, status);
  EXPECT_EQ(std::string(status.GetString()), "Input Search Condition Error !!!");

  // Enter ends it as the close box does.
  dlg.OnOK();
  EXPECT_FALSE(dlg.m_bOpen);
  // Both the current and the previous selection must be cleared, or an outline could outlast the
  // dialog.
  EXPECT_EQ(dlg.Highlight().Current(), hmi::shell::kNoSelection);
  EXPECT_EQ(dlg.Highlight().Previous(), hmi::shell::kNoSelection);
  doc_->CloseDown();
}

}  // namespace
