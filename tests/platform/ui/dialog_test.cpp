/*
 * Drives dialogs, message boxes, menus and icons without a user. In the modal tests a UiScript is
 * given its answers and steps first; DoModal then plays them on the open dialog, and the test
 * reads the dialog's members once it returns. Modeless tests call Create, act on the window
 * directly and finish with DestroyWindow. The last test puts its own functions into the shared
 * hooks instead of using a script, and has to put the old ones back.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <string>
#include <vector>

#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/colordialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/icon.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/winapp.h"
#include "platform/ui/listbox.h"
#include "tests/platform/ui/sampledialog.h"

using hmi::test::UiScript;

TEST(Dialog, OkExchangesEveryMemberAndReturnsIdok) {
  // Nothing queued here runs until DoModal below; the steps then play in the order they were
  // chained.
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
  // The spaces typed around 42 do not stop the integer exchange.
  EXPECT_EQ(dlg.m_count, 42);
  EXPECT_EQ(dlg.m_name, "valve");
  EXPECT_EQ(dlg.m_mode, 2);
  EXPECT_EQ(dlg.m_enabled, 1);
  EXPECT_EQ(dlg.m_speed, 2);
  EXPECT_DOUBLE_EQ(dlg.m_ratio, 0.25);
  EXPECT_EQ(dlg.m_item, 1);
  // This is the scripted Choose alone: the first step saw a count of 0 after the exchange had
  // filled the controls.
  EXPECT_EQ(dlg.m_modeChanges, 1);
  EXPECT_EQ(dlg.m_enabledClicks, 1);
  EXPECT_TRUE(ui.Boxes().empty());
}

// The first OK meets 500, outside 1 to 100, so the box appears and the dialog stays open. The
// second OK meets 100, which shows that the upper limit itself is accepted.
TEST(Dialog, RangeFailureKeepsTheDialogOpenWithTheFocusInTheField) {
  UiScript ui;
  CSampleDlg dlg;
  // The answer is queued before the dialog opens because the box comes up inside the Ok step,
  // while DoModal is still running.
  ui.MessageBox("Please enter an integer between 1 and 100.", IDOK);
  ui.Dialog("IDD_SAMPLE")
      .Type(IDC_COUNT, "500")
      .Click(IDC_NAME)  // the focus leaves the field first, as a user's would
      .Ok()
      .Then([](CDialog& d) {
        EXPECT_TRUE(d.IsModalRunning());
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_COUNT));
        // The rejected text is selected, so that the next typing replaces it.
        auto* line = qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_COUNT)->GetQWidget());
        EXPECT_EQ(line->selectedText(), "500");
      })
      .Type(IDC_COUNT, "100")
      .Ok();
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_count, 100);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  // The mask strips the button bits from the type and leaves only the icon.
  EXPECT_EQ(ui.Boxes()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

// Separates text that cannot be read from values that break a limit. 99999999999 does not fit a
// 32-bit int, so it counts as malformed instead of out of range, while 1.5 reads well but exceeds
// 1. "ninechars" is one character over the limit of 8.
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
    // A new script and dialog for each case, so that no answer or text carries over to the next.
    UiScript ui;
    CSampleDlg dlg;
    ui.MessageBox(c.message);
    int id = c.id;
    ui.Dialog("IDD_SAMPLE").Type(c.id, c.text).Ok().Then([id](CDialog& d) {
      EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(id));
    }).Cancel();
    // The bad text is still in the field, yet Cancel closes the dialog without a second message:
    // only OK validates.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
}

TEST(Dialog, KeysEndTheDialogAsItsButtonsDo) {
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    UiScript ui;
    CSampleDlg dlg;
    // The key goes to the name field, not to a button, and no Ok or Cancel step follows. The
    // dialog itself has to turn Return and Escape into its buttons.
    ui.Dialog("IDD_SAMPLE").Then([key](CDialog& d) { hmi::test::KeyPress(*d.GetDlgItem(IDC_NAME), key); });
    EXPECT_EQ(dlg.DoModal(), key == Qt::Key_Return ? IDOK : IDCANCEL);
  }
}

// EXPECT_NONFATAL_FAILURE passes only if its statement produces exactly one non-fatal failure
// containing the given text. Each UiScript lives inside the statement, so failures it reports on
// destruction are caught as well.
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
  // FALSE asks for an unsigned reading, which "-3" cannot satisfy: the result is 0 and ok turns
  // false. The flag is what tells this from a real 0.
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
        // Loads the saved picture again, which proves that the file exists and can be decoded.
        EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
      })
      .Cancel();
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

namespace {
// Records the system commands that reach it, then runs the default handling.
class CSysMenuDlg : public CSampleDlg {
 public:
  std::vector<UINT> commands;
  void OnSysCommand(UINT nID, LPARAM lParam) override {
    commands.push_back(nID);
    CSampleDlg::OnSysCommand(nID, lParam);
  }
};

// Each string is a row and each character a pixel. The icon test below expects red and transparent
// in the first row, white and black in the second.
const char* const kTwoColourIcon[] = {"9.", "F0"};
const hmi::ui::IconRegistration kIcon(9190, kTwoColourIcon);
const char* const kRaggedIcon[] = {"99", "9"};
const hmi::ui::IconRegistration kRagged(9191, kRaggedIcon);
}  // namespace

TEST(SystemMenu, AltSpaceAndARightClickOnTheDialogShowItAndItsItemsReachOnSysCommand) {
  CSysMenuDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
  // The menu does not exist until GetSystemMenu(FALSE) first asks for it.
  EXPECT_FALSE(dlg.HasSystemMenu());
  CMenu* menu = dlg.GetSystemMenu(FALSE);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetMenuItemID(0), SC_MINIMIZE);
  menu->AppendMenu(MF_SEPARATOR);
  // Custom system commands stay below 0xF000, where the SC_ values begin, and leave the low four
  // bits clear, as 16 does.
  menu->AppendMenu(MF_STRING, 16, "&About Sample...");
  UiScript ui;
  // Answers are used in order: this one serves Alt+Space and the next the right click, so 16 is
  // recorded once.
  ui.PopupMenu(16);
  ui.PopupMenu(0);  // dismissed: nothing reaches the dialog
  // Alt+Space on a control inside the dialog.
  QWidget* edit = dlg.GetDlgItem(IDC_NAME)->GetQWidget();
  QKeyEvent altSpace(QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier, " ");
  QCoreApplication::sendEvent(edit, &altSpace);
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(2, 2), dlg.GetQWidget()->mapToGlobal(QPoint(2, 2)));
  QCoreApplication::sendEvent(dlg.GetQWidget(), &rightClick);
  EXPECT_EQ(dlg.commands, std::vector<UINT>{16});

  // Default handling: minimise and restore, and Close ends the dialog as Cancel.
  dlg.GetQWidget()->show();
  // Called directly, but through the override, so these commands are recorded too.
  dlg.OnSysCommand(SC_MINIMIZE, 0);
  EXPECT_TRUE(dlg.IsIconic());
  dlg.OnSysCommand(SC_RESTORE, 0);
  EXPECT_FALSE(dlg.IsIconic());
  ui.PopupMenu(SC_CLOSE);
  dlg.ShowSystemMenu(CPoint(0, 0));
  EXPECT_EQ(dlg.commands.back(), SC_CLOSE);
  EXPECT_FALSE(dlg.IsWindowVisible()) << "Close ends the dialog as Cancel";
  // Ending a modeless dialog only hides it; the window still has to be destroyed.
  dlg.DestroyWindow();
}

TEST(SystemMenu, WindowsWithoutOneAndRevertedMenusKeepOnlyTheirOwnItems) {
  CSysMenuDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
  // No system menu: Alt+Space is an ordinary key.
  QKeyEvent altSpace(QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier, " ");
  // Must come before the GetSystemMenu call below, which would create the menu. No popup answer is
  // queued either.
  QCoreApplication::sendEvent(dlg.GetDlgItem(IDC_NAME)->GetQWidget(), &altSpace);
  dlg.GetSystemMenu(FALSE)->AppendMenu(MF_STRING, 16, "&About Sample...");
  // TRUE throws the changed menu away and returns null; the next FALSE call builds a fresh one
  // without the About item.
  EXPECT_EQ(dlg.GetSystemMenu(TRUE), nullptr);
  EXPECT_EQ(dlg.GetSystemMenu(FALSE)->GetMenuItemCount(), 3) << "Minimize, separator, Close";
  EXPECT_EQ(dlg.GetDlgItem(IDC_NAME)->GetSystemMenu(FALSE), nullptr) << "a control has none";
  EXPECT_TRUE(dlg.commands.empty());
  dlg.DestroyWindow();
}

TEST(WindowIcon, TheRegisteredPictureBecomesTheWindowIcon) {
  CSampleDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
  CWinApp* app = AfxGetApp();
  // Takes the icon through the application object if the test program has one, otherwise straight
  // from the registry of icons.
  HICON icon = app ? app->LoadIcon(9190) : hmi::ui::FindIcon(9190);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(hmi::ui::FindIcon(1), nullptr);
  // SetIcon returns the icon it replaces, so null here means that none was set before.
  EXPECT_EQ(dlg.SetIcon(icon, TRUE), nullptr);
  dlg.SetIcon(icon, FALSE);
  EXPECT_EQ(dlg.GetIcon(TRUE), icon);
  EXPECT_FALSE(dlg.GetQWidget()->windowIcon().isNull());
  QImage image = hmi::ui::IconImage(icon);
  ASSERT_EQ(image.size(), QSize(2, 2));
  EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0) << "'.' is transparent";
  EXPECT_EQ(image.pixel(0, 1), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(1, 1), 0xFF000000u);
  EXPECT_TRUE(hmi::ui::IconImage(hmi::ui::FindIcon(9191)).isNull()) << "rows of different lengths";
  dlg.DestroyWindow();
}

// Every modal interaction counts as running while it runs, whoever answers
// it, so that what comes from outside meanwhile (a file handed over by a
// later start) can tell it would pull the ground from under it.
TEST(Dialog, EveryModalInteractionCountsAsRunningWhileItRuns) {
  std::vector<std::string> seen;
  // Notes a name only if the modal state is on at that moment, so an interaction that fails to
  // count is missing from the list.
  auto note = [&seen](const char* what) {
    if (hmi::ui::ModalRuns()) seen.emplace_back(what);
  };
  hmi::ui::UiHooks& hooks = hmi::ui::Hooks();
  // A copy, not a reference, since the hooks are about to be overwritten.
  const hmi::ui::UiHooks saved = hooks;
  hooks.modal = [&](CDialog& d) {
    note("dialog");
    d.EndDialog(IDCANCEL);
  };
  hooks.messageBox = [&](LPCTSTR, LPCTSTR, UINT) { return note("message box"), IDOK; };
  hooks.fileDialog = [&](CFileDialog&) { return note("file dialog"), IDCANCEL; };
  hooks.colorDialog = [&](CColorDialog&) { return note("colour dialog"), IDCANCEL; };
  hooks.printDialog = [&](CPrintDialog&) { return note("print dialog"), IDCANCEL; };
  hooks.popupMenu = [&](CMenu&, UINT, POINT, CWnd*) { return note("popup menu"), 0u; };
  EXPECT_FALSE(hmi::ui::ModalRuns());
  CSampleDlg dlg;
  dlg.DoModal();
  AfxMessageBox("A message.");
  CFileDialog file(TRUE);
  file.DoModal();
  CColorDialog colour;
  colour.DoModal();
  CPrintDialog print(FALSE);
  print.DoModal();
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 1, "&Open");
  menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, nullptr);
  // The hooks are shared by the whole program and these lambdas refer to locals of this test, so
  // they must not outlive it.
  hooks = saved;
  EXPECT_EQ(seen, (std::vector<std::string>{"dialog", "message box", "file dialog", "colour dialog", "print dialog",
                                            "popup menu"}));
  // Every interaction has also to take its count back when it ends.
  EXPECT_FALSE(hmi::ui::ModalRuns());
}
