// Keyboard rules of dialogs, and windows that end themselves from their own
// handlers (run under the sanitizers, so a use after free fails).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/framewnd.h"
#include "tests/platform/ui/keysdialog.h"

using hmi::test::UiScript;

namespace {
// Counts the clicks that reach its message map, so a test can tell a key that pressed a button
// from one that moved the focus or ended the dialog.
class CKeysDlg : public CDialog {
 public:
  CKeysDlg() : CDialog(IDD_KEYS) {}
  int m_applies = 0;
  int m_levelClicks = 0;

 protected:
  void OnApply() { ++m_applies; }
  void OnLevel() { ++m_levelClicks; }
  DECLARE_MESSAGE_MAP()
};

// The three radio buttons share OnLevel, so m_levelClicks is the total for the group and does not
// tell which button was clicked. OK and Cancel have no entry here and keep the handling of
// CDialog.
BEGIN_MESSAGE_MAP(CKeysDlg, CDialog)
  ON_BN_CLICKED(IDC_KEYS_APPLY, OnApply)
  ON_BN_CLICKED(IDC_KEYS_LOW, OnLevel)
  ON_BN_CLICKED(IDC_KEYS_MID, OnLevel)
  ON_BN_CLICKED(IDC_KEYS_HIGH, OnLevel)
END_MESSAGE_MAP()

// The usual modeless pattern: the dialog ends and deletes itself.
class CSelfDeletingDlg : public CKeysDlg {
 public:
  // The flag belongs to the test and must outlive the dialog: the destructor writes through the
  // pointer, and once the dialog is gone the flag is what the test can still read.
  explicit CSelfDeletingDlg(bool* deleted) : m_deleted(deleted) {}
  ~CSelfDeletingDlg() override { *m_deleted = true; }
  // Requires an object made with new. The window is destroyed while the object is still whole, and
  // no member may be touched after the delete, neither here nor in the code that called this
  // handler.
  void OnCancel() override {
    DestroyWindow();
    delete this;
  }

 private:
  bool* m_deleted;
};

// Reads the focus remembered by the dialog's top-level window, which Qt keeps even while that
// window is not the active one. Returns 0 when the focused widget belongs to no CWnd.
int FocusId(CDialog& d) {
  QWidget* focus = d.GetQWidget()->window()->focusWidget();
  CWnd* wnd = CWnd::FromQWidget(focus);
  return wnd ? wnd->GetDlgCtrlID() : 0;
}

// Runs the keys dialog modally with one scripted step.
INT_PTR RunKeys(CKeysDlg& dlg, std::function<void(CDialog&)> step, bool cancelAfter = false) {
  // The script has to be set up before DoModal, which blocks until the dialog ends; the step
  // therefore runs inside that call and may capture the caller's locals by reference.
  UiScript ui;
  auto& script = ui.Dialog("IDD_KEYS").Then(std::move(step));
  // Needed when the step leaves the dialog open, since nothing else in the script would end it and
  // let DoModal return. The result is then IDCANCEL.
  if (cancelAfter) script.Cancel();
  return dlg.DoModal();
}
}  // namespace

TEST(DialogKeys, EnterClicksTheFocusedPushButtonElseTheDefaultOne) {
  struct Case {
    int focus;
    INT_PTR result;
    int applies;
  };
  // Focus on OK or Cancel clicks that button, while the edit field and the check box are no push
  // buttons, so Enter goes to OK, the default. Apply merely counts its click and leaves the dialog
  // open, so its IDCANCEL comes from the scripted cancel, not from the key.
  for (Case c : {Case{IDOK, IDOK, 0}, Case{IDCANCEL, IDCANCEL, 0}, Case{IDC_KEYS_APPLY, IDCANCEL, 1},
                 Case{IDC_KEYS_NAME, IDOK, 0}, Case{IDC_KEYS_CHECK, IDOK, 0}}) {
    SCOPED_TRACE(c.focus);
    CKeysDlg dlg;
    INT_PTR result = RunKeys(
        dlg,
        [&](CDialog& d) {
          d.GotoDlgCtrl(d.GetDlgItem(c.focus));
          hmi::test::KeyToFocus(d, Qt::Key_Return, "\r");
          // Checked inside the step, before the scripted cancel can run; afterwards an open dialog
          // and a closed one would look the same.
          EXPECT_EQ(d.IsModalRunning(), c.focus == IDC_KEYS_APPLY);
        },
        c.focus == IDC_KEYS_APPLY);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(dlg.m_applies, c.applies);
  }
}

TEST(DialogKeys, EscapeCancelsAndEnterPressesTheDefaultButtonWhateverControlHasTheFocus) {
  // A window that paints itself takes the focus and would keep every key; a
  // multi-line edit keeps Enter for its new line, never Escape.
  struct Case {
    int focus;
    int key;
    const char* text;
    INT_PTR result;  // 0: the dialog stays open
  };
  // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so the swatch is
  // tried with both. Enter in the multi-line edit is the one row expected to leave the dialog
  // open.
  for (Case c : {Case{IDC_KEYS_SWATCH, Qt::Key_Escape, "\x1b", IDCANCEL}, Case{IDC_KEYS_SWATCH, Qt::Key_Return, "\r", IDOK},
                 Case{IDC_KEYS_SWATCH, Qt::Key_Enter, "\r", IDOK}, Case{IDC_KEYS_LIST, Qt::Key_Escape, "\x1b", IDCANCEL},
                 Case{IDC_KEYS_LIST, Qt::Key_Return, "\r", IDOK}, Case{IDC_KEYS_LINES, Qt::Key_Escape, "\x1b", IDCANCEL},
                 Case{IDC_KEYS_LINES, Qt::Key_Return, "\r", 0}}) {
    SCOPED_TRACE(testing::Message() << c.focus << " key " << std::hex << c.key);
    CKeysDlg dlg;
    INT_PTR result = RunKeys(
        dlg,
        [&](CDialog& d) {
          d.GotoDlgCtrl(d.GetDlgItem(c.focus));
          hmi::test::KeyToFocus(d, c.key, c.text);
          EXPECT_EQ(d.IsModalRunning(), c.result == 0);
          if (c.result == 0) {
            auto* lines = qobject_cast<QPlainTextEdit*>(d.GetDlgItem(IDC_KEYS_LINES)->GetQWidget());
            // An empty text document already has one block, so a single Enter makes two.
            EXPECT_EQ(lines->document()->blockCount(), 2) << "Enter made a new line";
          }
        },
        c.result == 0);
    // A row with result 0 was ended by the scripted cancel, hence IDCANCEL in its place.
    EXPECT_EQ(result, c.result == 0 ? IDCANCEL : c.result);
  }
}

TEST(DialogKeys, AnOpenComboBoxListTakesEscapeItself) {
  CKeysDlg dlg;
  RunKeys(dlg, [](CDialog& d) {
    auto& list = *static_cast<CComboBox*>(d.GetDlgItem(IDC_KEYS_LIST));
    list.AddString("one");
    list.AddString("two");
    d.GotoDlgCtrl(&list);
    auto* combo = qobject_cast<QComboBox*>(list.GetQWidget());
    combo->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // The open list is a window of its own, so the key is sent straight to it and not to the
    // dialog's focus. If nothing inside the popup has the focus, the popup itself gets the event.
    QWidget* focus = popup->focusWidget() ? popup->focusWidget() : popup;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    QCoreApplication::sendEvent(focus, &escape);
    EXPECT_FALSE(popup->isVisible()) << "Escape closed the list";
    EXPECT_TRUE(d.IsModalRunning()) << "and left the dialog open";
    // With the list closed, the same key now cancels the dialog, which is why this script needs no
    // cancel of its own.
    hmi::test::KeyToFocus(d, Qt::Key_Escape, "\x1b");
    EXPECT_FALSE(d.IsModalRunning());
  });
}

TEST(DialogKeys, ALabelEditedInPlaceTakesEscapeAndEnterItself) {
  for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
    SCOPED_TRACE(key);
    CKeysDlg dlg;
    RunKeys(
        dlg,
        [key](CDialog& d) {
          auto& rows = *static_cast<CListCtrl*>(d.GetDlgItem(IDC_KEYS_ROWS));
          rows.InsertColumn(0, "Name", LVCFMT_LEFT, 60);
          rows.InsertItem(0, "first");
          d.GotoDlgCtrl(&rows);
          // Makes sure an edit was really open before the key is sent; otherwise the check for no
          // edit control below would pass without proving anything.
          ASSERT_NE(rows.EditLabel(0), nullptr);
          hmi::test::KeyToFocus(d, key, key == Qt::Key_Escape ? "\x1b" : "\r");
          EXPECT_EQ(rows.GetEditControl(), nullptr) << "the key ended the label's edit";
          EXPECT_TRUE(d.IsModalRunning()) << "and left the dialog open";
        },
        true);
  }
}

TEST(DialogKeys, LabelMnemonicFocusesTheNextControlAndHidesItsAmpersand) {
  CKeysDlg dlg;
  RunKeys(
      dlg,
      [](CDialog& d) {
        // Starts on Cancel, so the focus has to move for either mnemonic to pass. The labels take
        // no focus themselves: each hands it to the control that follows it in the template.
        d.GotoDlgCtrl(d.GetDlgItem(IDCANCEL));
        hmi::test::AltKey(d, 'n');
        EXPECT_EQ(FocusId(d), IDC_KEYS_NAME);
        hmi::test::AltKey(d, 's');
        EXPECT_EQ(FocusId(d), IDC_KEYS_SKIPPED) << "a mnemonic reaches a control without a tab stop";
        CString text;
        d.GetDlgItem(IDC_KEYS_NOTE)->GetWindowText(text);
        EXPECT_EQ(text, "Salt && pepper") << "the text stays as the program set it";
        auto* note = qobject_cast<QLabel*>(d.GetDlgItem(IDC_KEYS_NOTE)->GetQWidget());
        EXPECT_EQ(note->text(), "Salt & pepper") << "a doubled ampersand shows one";
      },
      true);
}

TEST(DialogKeys, TabVisitsTheTabStopsAndARadioGroupOnce) {
  CKeysDlg dlg;
  RunKeys(
      dlg,
      [](CDialog& d) {
        // Low alone carries WS_TABSTOP in the template, yet the group is entered at its checked
        // button. Checking Mid tells the two apart.
        d.CheckRadioButton(IDC_KEYS_LOW, IDC_KEYS_HIGH, IDC_KEYS_MID);
        d.GotoDlgCtrl(d.GetDlgItem(IDC_KEYS_NAME));
        std::vector<int> order;
        // Five presses visit the other stops and the sixth wraps round to the name field. The
        // controls without WS_TABSTOP, such as the skipped field and the combo box, must not turn
        // up in the order.
        for (int i = 0; i < 6; ++i) {
          hmi::test::KeyToFocus(d, Qt::Key_Tab);
          order.push_back(FocusId(d));
        }
        EXPECT_EQ(order, (std::vector<int>{IDC_KEYS_CHECK, IDC_KEYS_MID, IDOK, IDC_KEYS_APPLY, IDCANCEL, IDC_KEYS_NAME}));
        hmi::test::KeyToFocus(d, Qt::Key_Backtab, "", MK_SHIFT);
        EXPECT_EQ(FocusId(d), IDCANCEL);
        // The lookup must agree with the Tab key without moving the focus; TRUE searches
        // backwards, so from the name field it wraps to Cancel.
        EXPECT_EQ(d.GetNextDlgTabItem(d.GetDlgItem(IDC_KEYS_CHECK))->GetDlgCtrlID(), IDC_KEYS_MID);
        EXPECT_EQ(d.GetNextDlgTabItem(d.GetDlgItem(IDC_KEYS_NAME), TRUE)->GetDlgCtrlID(), IDCANCEL);
      },
      true);
}

TEST(DialogKeys, ArrowKeysMoveWithinTheRadioGroupAndCheck) {
  CKeysDlg dlg;
  RunKeys(
      dlg,
      [&dlg](CDialog& d) {
        d.CheckRadioButton(IDC_KEYS_LOW, IDC_KEYS_HIGH, IDC_KEYS_LOW);
        d.GotoDlgCtrl(d.GetDlgItem(IDC_KEYS_LOW));
        hmi::test::KeyToFocus(d, Qt::Key_Down);
        EXPECT_EQ(FocusId(d), IDC_KEYS_MID);
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_KEYS_LOW, IDC_KEYS_HIGH), IDC_KEYS_MID);
        hmi::test::KeyToFocus(d, Qt::Key_Right);
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_KEYS_LOW, IDC_KEYS_HIGH), IDC_KEYS_HIGH);
        hmi::test::KeyToFocus(d, Qt::Key_Down);
        EXPECT_EQ(FocusId(d), IDC_KEYS_LOW) << "the group wraps round, never leaving it";
        hmi::test::KeyToFocus(d, Qt::Key_Up);
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_KEYS_LOW, IDC_KEYS_HIGH), IDC_KEYS_HIGH);
        // Four arrow keys went Low to Mid, Mid to High, High round to Low and Low back to High.
        // Each sent one click, and the initial CheckRadioButton sent none.
        EXPECT_EQ(dlg.m_levelClicks, 4);
        EXPECT_FALSE(d.IsDlgButtonChecked(IDC_KEYS_LOW));
      },
      true);
}

TEST(SelfDeletion, ModelessDialogEndingItselfInItsOwnHandlers) {
  // Esc in a field, Enter on the focused Cancel button, a click on it, the
  // window's close box: each ends and deletes the dialog inside its own event.
  for (int way = 0; way < 4; ++way) {
    SCOPED_TRACE(way);
    bool deleted = false;
    auto* dlg = new CSelfDeletingDlg(&deleted);
    ASSERT_TRUE(dlg->Create(IDD_KEYS));
    CWnd& cancel = *dlg->GetDlgItem(IDCANCEL);
    switch (way) {
      case 0: hmi::test::KeyPress(*dlg->GetDlgItem(IDC_KEYS_NAME), Qt::Key_Escape, "\x1b"); break;
      case 1:
        dlg->GotoDlgCtrl(&cancel);
        hmi::test::KeyToFocus(cancel, Qt::Key_Return, "\r");
        break;
      case 2: hmi::test::Click(cancel, POINT{5, 5}); break;
      case 3: dlg->GetQWidget()->close(); break;
    }
    // Neither dlg nor the cancel reference may be used from here on, as both objects went with the
    // dialog.
    EXPECT_TRUE(deleted);
    // The widgets go when the events are delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST(SelfDeletion, WindowDeletedInItsMouseHandlerAndTimer) {
  struct CSelfEnding : CWnd {
    bool* deleted;
    explicit CSelfEnding(bool* d) : deleted(d) {}
    ~CSelfEnding() override { *deleted = true; }
    // Deletes the object while its window still exists, so the destructor has to cope with a live
    // window; OnTimer covers the other order, destroying the window first.
    void OnLButtonDown(UINT, CPoint) override { delete this; }
    void OnTimer(UINT_PTR) override {
      DestroyWindow();
      delete this;
    }
    void OnKeyDown(UINT, UINT, UINT) override { delete this; }
  };
  for (int way = 0; way < 3; ++way) {
    bool deleted = false;
    auto* wnd = new CSelfEnding(&deleted);
    ASSERT_TRUE(wnd->Create(nullptr, "self", WS_VISIBLE, RECT{0, 0, 40, 30}, nullptr, 1));
    if (way == 0) hmi::test::MouseDown(*wnd, POINT{3, 3});
    if (way == 1) {
      // No event loop runs here, so the one-second interval cannot expire by itself; FireTimer
      // brings the tick for id 7.
      wnd->SetTimer(7, 1000);
      hmi::test::FireTimer(*wnd, 7);
    }
    if (way == 2) hmi::test::KeyPress(*wnd, Qt::Key_Escape, "\x1b");
    EXPECT_TRUE(deleted) << way;
    // Deferred deletes are asked for by type because no event loop runs between the rounds. A
    // widget that still reached for its deleted window would then fail in the round that caused
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
