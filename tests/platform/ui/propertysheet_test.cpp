/*
 * Drives a two-page property sheet with scripted input and checks when its pages are created,
 * left, validated and applied. Each test queues its steps first, then calls DoModal, which plays
 * them and returns how the sheet ended; page members are compared inside the steps or afterwards.
 */
#include <gtest/gtest.h>

#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "tests/platform/ui/samplesheet.h"

using hmi::test::UiScript;

namespace {
// The sample sheet: a level page (validated, may refuse to be left) and an option page.
class PropertySheet : public ::testing::Test {
 protected:
  PropertySheet() {
    sheet.AddPage(&level);
    sheet.AddPage(&option);
  }
  UiScript ui;
  CLevelPage level;
  COptionPage option;
  // Declared after the pages so that it is destroyed before them, as it was given pointers to
  // both.
  CPropertySheet sheet{"Settings"};
};
}  // namespace

TEST_F(PropertySheet, OkAppliesEveryPageMadeAndExchangesTheActivePage) {
  ui.Dialog("Settings").Type(IDC_LEVEL, "7").Page(1).Check(IDC_OPTION).Ok();
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(level.m_level, 7);
  EXPECT_EQ(option.m_option, 1);
  EXPECT_EQ(level.m_applied, 1);
  EXPECT_EQ(option.m_activations, 1);
}

TEST_F(PropertySheet, KillActiveRefusingKeepsThePage) {
  ui.Dialog("Settings")
      .Check(IDC_LOCKED)
      .Page(1)
      .Then([&](CDialog&) {
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(option.m_activations, 0);
        // The refused change came before the option page was ever shown, so it has no window yet:
        // a page gets one when first visited.
        EXPECT_FALSE(option.IsWindow());
      })
      .Check(IDC_LOCKED, false)
      .Page(1)
      .Then([&](CDialog&) { EXPECT_EQ(sheet.GetActivePage(), &option); })
      .Cancel();
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(level.m_applied, 0);
}

TEST_F(PropertySheet, InvalidFieldKeepsThePageAndTheSheetOpen) {
  // One box for each rejected attempt: 12 is out of range both when changing the page and when
  // pressing OK.
  ui.MessageBox("Please enter an integer between 0 and 9.");
  ui.MessageBox("Please enter an integer between 0 and 9.");
  ui.Dialog("Settings")
      .Type(IDC_LEVEL, "12")
      .Page(1)
      .Ok()
      .Then([&](CDialog& d) {
        EXPECT_TRUE(d.IsModalRunning());
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_LEVEL));
      })
      .Type(IDC_LEVEL, "9")
      .Ok();
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(level.m_level, 9);
}

TEST(PropertySheetPages, PagesCanBeRemovedAndTheStartPageChosen) {
  UiScript ui;
  CLevelPage level;
  COptionPage option, spare;
  // The last argument is the index of the start page, here the option page.
  CPropertySheet sheet("Settings", nullptr, 1);
  sheet.AddPage(&level);
  sheet.AddPage(&option);
  sheet.AddPage(&spare);
  sheet.RemovePage(&spare);
  EXPECT_EQ(sheet.GetPageCount(), 2);
  EXPECT_EQ(spare.GetSheet(), nullptr);
  ui.Dialog("Settings").Then([&](CDialog&) {
    EXPECT_EQ(sheet.GetActivePage(), &option);
    // Removing the active page while the sheet is open must activate the one that remains.
    sheet.RemovePage(&option);
    EXPECT_EQ(sheet.GetActivePage(), &level);
  }).Ok();
  EXPECT_EQ(sheet.DoModal(), IDOK);
}

TEST_F(PropertySheet, EnterOnTheFocusedApplyButtonAppliesAndKeepsTheSheetOpen) {
  ui.Dialog("Settings")
      .Type(IDC_LEVEL, "4")
      .Then([&](CDialog& d) {
        level.SetModified(TRUE);
        d.GotoDlgCtrl(d.GetDlgItem(int(ID_APPLY_NOW)));
        hmi::test::KeyToFocus(d, Qt::Key_Return, "\r");
        EXPECT_TRUE(d.IsModalRunning());
        EXPECT_EQ(level.m_applied, 1);
        EXPECT_EQ(level.m_level, 4);
        // In a page's field Enter goes to the sheet's default button.
        d.GotoDlgCtrl(d.GetDlgItem(IDC_LEVEL));
        // This second Enter ends the sheet, so the script needs no Ok step.
        hmi::test::KeyToFocus(d, Qt::Key_Return, "\r");
        EXPECT_FALSE(d.IsModalRunning());
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
}
