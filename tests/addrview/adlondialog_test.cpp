// The address viewer's dialog over a PLC type file in the current folder:
// its rows, the drop-down list of PLCs and the remembered choice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include <QApplication>

#include "addrview/adlondialog.h"
#include "platform/base/profile.h"
#include "platform/test/test_env.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/icon.h"

using namespace hmi::adlon;
using hmi::test::UiScript;

namespace {

// Two blocks, each a header line followed by address rows; the ';' after a row closes its block,
// while the one after a header does not. The names are in reverse alphabetical order to show the
// sorting of the drop-down list, and "x2" is not a number, so its PLC ID reads as -1.
const char kTwoPlcs[] =
    "\"7\",\"Zeta Link\",\"z.bin\",\"s\";\r\n"
    "\"B\",\"LB\",\"0\",\"D\",\"9999\",\"0\",\"N\",\"0\",\"0\"\r\n"
    "\"W\",\"T\",\"20\",\"T\",\"7951\",\"0\",\"W\",\"0\"\r\n"
    "\"W\",\"K\",\"21\",\"K\",\"8131\",\"0\",\"W\",\"0\";\r\n"
    "\r\n"
    "\"x2\",\"Alpha Net\",\"a.bin\",\"s\";\r\n"
    "\"B\",\"X\",\"9\",\"D\",\"2047\",\"5\",\"D\",\"0\";\r\n"
    "\r\n"
    "\"End\"\r\n";

class Adlon : public ::testing::Test {
 protected:
  // The dialog reads its type file from the current folder, so each test moves into the temporary
  // one. The old folder is saved first because TearDown has to return to it. WriteTypes uses the
  // same "adlon" name and has to change along with this one.
  void SetUp() override {
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    home = cwd;
    dir = hmi::test::MakeTempDir("adlon");
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  // Images go under the test's own working folder, where the build keeps them.
  void TearDown() override {
    ASSERT_EQ(chdir(home.c_str()), 0);
    for (const auto& [image, name] : shots) hmi::test::SaveArtifact(image, name);
  }
  // The picture is taken at once, while the dialog still exists, but is only saved in TearDown
  // after the folder has been changed back.
  void Shot(CWnd& wnd, const std::string& name) { shots.emplace_back(hmi::test::GrabWindow(wnd), name); }
  void WriteTypes(const std::string& text) { hmi::test::WriteTempFile("adlon/PLCType.plb", text); }
  // The default "unset" tells a key that was never written from a stored position such as "0" or
  // "-1".
  static std::string Stored() {
    char value[32] = {};
    GetPrivateProfileString(kSettingsSection, kPlcKey, "unset", value, sizeof value, kSettingsFile);
    return value;
  }
  // A bar follows each of the six columns, empty ones included, so a blank separator row with two
  // spaces in its first column reads "  ||||||".
  static std::string Row(CReportListCtrl& list, int row) {
    std::string out;
    for (int c = 0; c < 6; ++c) out += std::string(list.GetItemText(row, c)) + "|";
    return out;
  }
  // Runs the dialog; check looks at it before Exit closes it.
  void Run(std::function<void(CAddressViewerDialog&)> check) {
    CAddressViewerDialog dialog;
    // The script has to be set up before DoModal, which does not return until the dialog is
    // closed. The callback ignores its CDialog argument and uses the captured object, which gives
    // check the full dialog type.
    script.Dialog("IDD_ADLON").Then([&](CDialog&) { check(dialog); }).Ok();
    dialog.DoModal();
    script.Verify();
  }

  CWinApp app{"AdlonTest"};
  UiScript script;
  std::string dir;
  std::string home;
  std::vector<std::pair<QImage, std::string>> shots;
};

}  // namespace

TEST_F(Adlon, ListsEveryPlcWithItsAddressTypesAndJumpsToTheChosenOne) {
  WriteTypes(kTwoPlcs);
  Run([&](CAddressViewerDialog& d) {
    CReportListCtrl& list = d.List();
    // The sum follows the rows: a header, three address types and a blank row for the first PLC,
    // then a header, one address type and a blank row for the second.
    ASSERT_EQ(list.GetItemCount(), 1 + 3 + 1 + 1 + 1 + 1);
    EXPECT_EQ(Row(list, 0), "Zeta Link|PLC ID=7|||||");
    EXPECT_EQ(Row(list, 1), "0|Bit(HMI)|LB|ddd|9999|0|");
    EXPECT_EQ(Row(list, 2), "20|Word(PLC)|T|ddd(ddd)|032016|001001|");
    EXPECT_EQ(Row(list, 3), "21|Word(PLC)|K|ddd(dd)|12703|00000|");
    EXPECT_EQ(Row(list, 4), "  ||||||");
    EXPECT_EQ(Row(list, 5), "Alpha Net|PLC ID=-1|||||");
    EXPECT_EQ(Row(list, 6), "9|Bit(PLC)|X|ddd(dd)|204715|500|");
    EXPECT_TRUE(list.IsGridStyle());
    // The drop-down list is sorted; each item names its PLC's header row.
    CComboBox& combo = d.Combo();
    ASSERT_EQ(combo.GetCount(), 2);
    CString text;
    combo.GetLBText(0, text);
    EXPECT_EQ(text, "Alpha Net");
    // Sorting puts Alpha Net first although its header is row 5, so the item data, not the
    // position in the list, leads to the right row.
    EXPECT_EQ(combo.GetItemData(0), 5u);
    EXPECT_EQ(combo.GetItemData(1), 0u);
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(Stored(), "0") << "written at the start";
    combo.SetCurSel(1);
    // SetCurSel sends no notification when called from code, so the handler is called directly to
    // store the new choice.
    d.OnSelchangePlc();
    EXPECT_EQ(Stored(), "1");
    Shot(d, "adlon_two_plcs");
  });
  // The next start selects the remembered PLC; a position that is gone selects none.
  Run([&](CAddressViewerDialog& d) { EXPECT_EQ(d.Combo().GetCurSel(), 1); });
  // Position 5 is past the two entries. The dialog selects nothing and writes -1 back over the
  // stored 5.
  WritePrivateProfileString(kSettingsSection, kPlcKey, "5", kSettingsFile);
  Run([&](CAddressViewerDialog& d) {
    EXPECT_EQ(d.Combo().GetCurSel(), -1);
    EXPECT_EQ(Stored(), "-1");
  });
}

TEST_F(Adlon, WithoutAFileTheDropDownSaysWhatIsMissing) {
  // No type file is written here, so the drop-down's only entry is the message. It is selected,
  // but nothing is stored until the selection handler runs, which then writes position 0.
  Run([&](CAddressViewerDialog& d) {
    EXPECT_EQ(d.List().GetItemCount(), 0);
    EXPECT_EQ(d.List().GetColumnCount(), 6);
    ASSERT_EQ(d.Combo().GetCount(), 1);
    CString text;
    d.Combo().GetLBText(0, text);
    EXPECT_EQ(text, kNoFileText);
    EXPECT_EQ(d.Combo().GetCurSel(), 0);
    EXPECT_EQ(Stored(), "unset") << "Kovani.ini is not touched at the start";
    d.OnSelchangePlc();
    EXPECT_EQ(Stored(), "0");
    // The program icon, and the About item of the system menu opens the About box.
    EXPECT_NE(d.GetIcon(TRUE), nullptr);
    EXPECT_EQ(d.GetIcon(FALSE), hmi::ui::FindIcon(IDR_ADLON_ICON));
    // The menu choice and the answer to the About box are queued first, because ShowSystemMenu
    // sets both off.
    script.PopupMenu(IDM_ABOUTBOX);
    script.Dialog("IDD_ADLON_ABOUT").Ok();
    d.ShowSystemMenu(CPoint(0, 0));
  });
}

TEST_F(Adlon, ShowsTheShippedFileAndSaysWhenTheTablesAreFull) {
  std::string text = hmi::test::ReadFileBytes(hmi::test::SourceDir() + "/data/PLCType.plb");
  ASSERT_FALSE(text.empty());
  WriteTypes(text);
  Run([&](CAddressViewerDialog& d) {
    // A lower bound only, so PLCs can be added to the shipped file without changing this test.
    EXPECT_GE(d.Table().plcCount, 2);
    EXPECT_EQ(d.List().GetItemText(0, 0), "MODBUS RTU");
    Shot(d, "adlon_shipped");
  });

  std::string many;
  // One block more than the table holds. The row of the PLC left out is not counted by itself,
  // which is why the message below names 1 PLC type and 0 address types.
  for (int p = 0; p < kMaxPlcs + 1; ++p)
    many += "\"" + std::to_string(p) + "\",\"P" + std::to_string(p) + "\",\"d\"\r\n\"W\",\"D\",\"9\",\"D\",\"1\",\"0\",\"W\";\r\n";
  WriteTypes(many);
  // Queued before the dialog runs, since the message comes up while the dialog loads the file.
  script.MessageBox("PLCType.plb holds more than Adlon can show: 1 PLC types and 0 address types are left out.");
  Run([&](CAddressViewerDialog& d) { EXPECT_EQ(d.Table().plcCount, kMaxPlcs); });
}
