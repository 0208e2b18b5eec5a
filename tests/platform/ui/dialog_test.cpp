#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QLineEdit>

#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/edit.h"
#include "platform/ui/listbox.h"
#include "tests/platform/ui/sampledialog.h"

using hmi::test::UiScript;

TEST(Dialog, OkExchangesEveryMemberAndReturnsIdok) {
  UiScript ui;
  CSampleDlg dlg;
  ui.Dialog("IDD_SAMPLE")
      .Then([](CDialog& d) {
        // The exchange filled the controls; a selection set by code raised nothing.
        CString text;
        d.GetDlgItemText(IDC_COUNT, text);
        EXPECT_EQ(text, "10");
        EXPECT_EQ(static_cast<CSampleDlg&>(d).m_modeChanges, 0);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_SLOW), 1u);
      })
      .Type(IDC_COUNT, " 42 ")
      .Type(IDC_NAME, "valve")
      .Choose(IDC_MODE, "Manual")
      .Check(IDC_ENABLED)
      .Check(IDC_FAST)
      .Type(IDC_RATIO, "0.25")
      .Choose(IDC_ITEMS, 1)
      .Then([](CDialog& d) {
        // Auto radio buttons clear the others of their group.
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_SLOW), 0u);
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_SLOW, IDC_FAST), IDC_FAST);
      })
      .Ok();
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_count, 42);
  EXPECT_EQ(dlg.m_name, "valve");
  EXPECT_EQ(dlg.m_mode, 2);
  EXPECT_EQ(dlg.m_enabled, 1);
  EXPECT_EQ(dlg.m_speed, 2);
  EXPECT_DOUBLE_EQ(dlg.m_ratio, 0.25);
  EXPECT_EQ(dlg.m_item, 1);
  EXPECT_EQ(dlg.m_modeChanges, 1);
  EXPECT_EQ(dlg.m_enabledClicks, 1);
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST(Dialog, RangeFailureKeepsTheDialogOpenWithTheFocusInTheField) {
  UiScript ui;
  CSampleDlg dlg;
  ui.MessageBox("Please enter an integer between 1 and 100.", IDOK);
  ui.Dialog("IDD_SAMPLE")
      .Type(IDC_COUNT, "500")
      .Click(IDC_NAME)  // the focus leaves the field first, as a user's would
      .Ok()
      .Then([](CDialog& d) {
        EXPECT_TRUE(d.IsModalRunning());
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_COUNT));
        auto* line = qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_COUNT)->GetQWidget());
        EXPECT_EQ(line->selectedText(), "500");
      })
      .Type(IDC_COUNT, "100")
      .Ok();
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_count, 100);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

TEST(Dialog, MalformedAndOverlongFieldsShowTheStandardMessages) {
  struct Case {
    int id;
    const char* text;
    const char* message;
  } cases[] = {
      {IDC_COUNT, "12x", "Please enter an integer."},
      {IDC_COUNT, "99999999999", "Please enter an integer."},
      {IDC_NAME, "ninechars", "Please enter no more than 8 characters."},
      {IDC_RATIO, "1.5", "Please enter a number between 0 and 1."},
      {IDC_RATIO, "half", "Please enter a number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UiScript ui;
    CSampleDlg dlg;
    ui.MessageBox(c.message);
    int id = c.id;
    ui.Dialog("IDD_SAMPLE").Type(c.id, c.text).Ok().Then([id](CDialog& d) {
      EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(id));
    }).Cancel();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
}

TEST(Dialog, KeysEndTheDialogAsItsButtonsDo) {
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    UiScript ui;
    CSampleDlg dlg;
    ui.Dialog("IDD_SAMPLE").Then([key](CDialog& d) { hmi::test::KeyPress(*d.GetDlgItem(IDC_NAME), key); });
    EXPECT_EQ(dlg.DoModal(), key == Qt::Key_Return ? IDOK : IDCANCEL);
  }
}

TEST(Dialog, ScriptFailuresNameTheDialog) {
  EXPECT_NONFATAL_FAILURE(
      {
        UiScript ui;
        CSampleDlg dlg;
        dlg.DoModal();
      },
      "dialog IDD_SAMPLE opened without a script");
  EXPECT_NONFATAL_FAILURE(
      {
        UiScript ui;
        CSampleDlg dlg;
        ui.Dialog("IDD_SAMPLE").Type(IDC_NAME, "x");
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
      },
      "dialog IDD_SAMPLE left open by its script");
  EXPECT_NONFATAL_FAILURE({ UiScript ui; ui.Dialog("IDD_OTHER"); }, "dialog IDD_OTHER never opened");
  EXPECT_NONFATAL_FAILURE({ UiScript ui; AfxMessageBox("Surprise"); }, "unexpected message box: Surprise");
}

TEST(Dialog, ModelessDialogLivesUntilDestroyed) {
  CSampleDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
  EXPECT_TRUE(dlg.IsWindowVisible());
  CString text;
  dlg.GetDlgItemText(IDC_NAME, text);
  EXPECT_EQ(text, "pump");
  dlg.SetDlgItemInt(IDC_COUNT, 7);
  BOOL ok = FALSE;
  EXPECT_EQ(dlg.GetDlgItemInt(IDC_COUNT, &ok), 7u);
  EXPECT_TRUE(ok);
  dlg.SetDlgItemText(IDC_COUNT, "-3");
  EXPECT_EQ(dlg.GetDlgItemInt(IDC_COUNT, &ok, FALSE), 0u);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(dlg.DestroyWindow());
  EXPECT_FALSE(dlg.IsWindow());
}

TEST(Dialog, ScreenshotOfTheSampleDialog) {
  UiScript ui;
  CSampleDlg dlg;
  ui.Dialog("IDD_SAMPLE")
      .Then([](CDialog& d) {
        QImage image = hmi::test::GrabWindow(d);
        EXPECT_EQ(image.width(), hmi::ui::DluToPixelX(204));
        EXPECT_EQ(image.height(), hmi::ui::DluToPixelY(114));
        std::string path = hmi::test::SaveArtifact(image, "sample_dialog");
        EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
      })
      .Cancel();
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
