#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include "platform/base/carchive.h"
#include "platform/gdi/cdc.h"
#include "platform/test/test_env.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/colordialog.h"
#include "platform/ui/document.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printinfo.h"
#include "platform/ui/printpreview.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/winapp.h"
#include "platform/ui/view.h"

using hmi::test::UiScript;

TEST(ScriptedDialogs, FileAndColourDialogsTakeTheScriptsAnswers) {
  UiScript ui;
  ui.FileDialog("C:\\Projects\\plant.qpj");
  ui.FileDialog(nullptr, IDCANCEL);
  ui.ColorDialog(RGB(10, 20, 30));
  CFileDialog open(TRUE, "qpj", nullptr, OFN_FILEMUSTEXIST, "Kaldor Files (*.qpj)|*.qpj||");
  ASSERT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathName(), "C:\\Projects\\plant.qpj");
  EXPECT_EQ(open.GetFileName(), "plant.qpj");
  EXPECT_EQ(open.GetFileTitle(), "plant");
  CFileDialog save(FALSE, "qob", "plant.qob");
  EXPECT_EQ(save.DoModal(), IDCANCEL);
  EXPECT_EQ(save.GetPathName(), "plant.qob") << "a cancelled dialog keeps its name";
  EXPECT_EQ(ui.FileFilters(), (std::vector<std::string>{"Kaldor Files (*.qpj)|*.qpj||", ""}));
  CColorDialog colour(RGB(255, 255, 255));
  ASSERT_EQ(colour.DoModal(), IDOK);
  EXPECT_EQ(colour.GetColor(), RGB(10, 20, 30));
}

namespace {
// Runs a real file dialog (no script) in which `name` is typed in the file
// name field and Open (or Save) is pressed when it is enabled; the dialog is
// cancelled when it is not. Whether the button was enabled goes to `enabled`.
// A question the dialog asks goes to `question` and is answered with
// `answer`; a dialog still open after its question is cancelled.
INT_PTR TypeInFileDialog(const std::function<INT_PTR()>& run, const QString& name, bool& enabled,
                         QString* question = nullptr, QMessageBox::StandardButton answer = QMessageBox::No,
                         const std::function<bool(QFileDialog&)>& ready = nullptr) {
  enabled = false;
  QFileDialog* typedInto = nullptr;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (question)
        *question = box->text();
      else
        ADD_FAILURE() << "unexpected question: " << box->text().toStdString();
      if (QAbstractButton* button = box->button(answer))
        button->click();
      else
        box->reject();
      return;
    }
    auto* shown = qobject_cast<QFileDialog*>(modal);
    if (!shown) return;
    if (shown == typedInto) {
      poll.stop();
      shown->reject();
      return;
    }
    // Typed once the dialog is ready for it (a file it selects is selected).
    if (ready && !ready(*shown)) return;
    typedInto = shown;
    auto* edit = shown->findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = shown->findChild<QDialogButtonBox*>("buttonBox");
    if (!edit || !buttons) {
      ADD_FAILURE() << "not the widget file dialog";
      shown->reject();
      return;
    }
    edit->setText(name);
    QPushButton* accept = buttons->button(QDialogButtonBox::Open);
    if (!accept) accept = buttons->button(QDialogButtonBox::Save);
    enabled = accept && accept->isEnabled();
    // Pressed from the event loop, not from this poll: a question the
    // dialog asks runs a loop of its own, in which the poll must go on.
    if (enabled)
      QMetaObject::invokeMethod(accept, &QPushButton::click, Qt::QueuedConnection);
    else
      shown->reject();
  });
  poll.start();
  return run();
}

INT_PTR TypeInFileDialog(CFileDialog& dialog, const QString& name, bool& enabled, QString* question = nullptr,
                         QMessageBox::StandardButton answer = QMessageBox::No) {
  return TypeInFileDialog([&] { return dialog.DoModal(); }, name, enabled, question, answer);
}
}  // namespace

// The platform's own dialog: an open dialog takes a new name unless an
// existing file is asked for; the default extension completes a new name.
TEST(FileDialog, AnOpenDialogTakesANewNameUnlessTheFileMustExist) {
  const std::string dir = hmi::test::MakeTempDir("filedialog");
  hmi::test::WriteTempFile("filedialog/old.qpj", "x");
  const QString folder = QString::fromStdString(dir);
  struct Case {
    DWORD flags;
    const char* typed;
    INT_PTR result;
    const char* chosen;
  } cases[] = {
      {OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "new.qpj", IDOK, "new.qpj"},
      {OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "fresh", IDOK, "fresh.qpj"},
      {OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "old.qpj", IDOK, "old.qpj"},
      {OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "new.qpj", IDCANCEL, nullptr},
      {OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "old.qpj", IDOK, "old.qpj"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + ((c.flags & OFN_FILEMUSTEXIST) ? ", must exist" : ""));
    CFileDialog dialog(TRUE, "qpj", nullptr, c.flags, "QPJ file.(*.qpj)|*.qpj|");
    dialog.m_ofn.lpstrInitialDir = dir.c_str();
    bool enabled = false;
    EXPECT_EQ(TypeInFileDialog(dialog, folder + "/" + c.typed, enabled), c.result);
    EXPECT_EQ(enabled, c.result == IDOK) << "the Open button";
    if (c.chosen) EXPECT_EQ(dialog.GetPathName(), CString((dir + "/" + c.chosen).c_str()));
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/new.qpj")) << "the dialog only names the file";
}

// A save dialog that asks before replacing a file asks about the file the
// name will be, whether the default extension was typed or not; a No keeps
// the dialog open. Without the overwrite prompt (the exports, which ask
// their own question) nothing is asked.
TEST(FileDialog, ASaveDialogAsksBeforeReplacingTheFileTheNameWillBe) {
  const std::string dir = hmi::test::MakeTempDir("savedialog");
  hmi::test::WriteTempFile("savedialog/old.qpj", "x");
  const QString folder = QString::fromStdString(dir);
  const QString question = "old.qpj already exists.\nDo you want to replace it?";
  constexpr DWORD kPrompt = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  struct Case {
    DWORD flags;
    const char* typed;
    QMessageBox::StandardButton answer;
    bool asked;
    INT_PTR result;
    const char* chosen;
  } cases[] = {
      {kPrompt, "old.qpj", QMessageBox::Yes, true, IDOK, "old.qpj"},
      {kPrompt, "old", QMessageBox::Yes, true, IDOK, "old.qpj"},
      {kPrompt, "old.qpj", QMessageBox::No, true, IDCANCEL, nullptr},
      {kPrompt, "old", QMessageBox::No, true, IDCANCEL, nullptr},
      {kPrompt, "new", QMessageBox::No, false, IDOK, "new.qpj"},
      {OFN_HIDEREADONLY, "old", QMessageBox::No, false, IDOK, "old.qpj"},
      // Every writer opens a name without regard to case: one that differs
      // from the file only in case is that file, asked about by its name.
      {kPrompt, "OLD", QMessageBox::Yes, true, IDOK, "old.qpj"},
      {kPrompt, "Old.QPJ", QMessageBox::Yes, true, IDOK, "old.qpj"},
      {kPrompt, "OLD", QMessageBox::No, true, IDCANCEL, nullptr},
      {OFN_HIDEREADONLY, "OLD", QMessageBox::No, false, IDOK, "old.qpj"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.answer == QMessageBox::Yes ? ", Yes" : ", No") +
                 ((c.flags & OFN_OVERWRITEPROMPT) ? "" : ", no prompt"));
    CFileDialog dialog(FALSE, "qpj", nullptr, c.flags, "QPJ file.(*.qpj)|*.qpj|");
    dialog.m_ofn.lpstrInitialDir = dir.c_str();
    bool enabled = false;
    QString asked;
    EXPECT_EQ(TypeInFileDialog(dialog, folder + "/" + c.typed, enabled, &asked, c.answer), c.result);
    EXPECT_EQ(asked.toStdString(), c.asked ? question.toStdString() : "");
    if (c.chosen) EXPECT_EQ(dialog.GetPathName(), CString((dir + "/" + c.chosen).c_str()));
  }
  EXPECT_EQ(hmi::test::ReadFileBytes(dir + "/old.qpj"), "x") << "the dialog only names the file";
}

namespace {
// Writes its text.
class CNoteDoc : public CDocument {
 public:
  void Serialize(CArchive& ar) override { ar.WriteString(m_text); }
  CString m_text = "note";
};
}  // namespace

// A name with letters the code page cannot hold, typed or in the folder it
// goes to, is written as the file system spells it: never with '?' in their
// place (a file so named stays untouched), and an existing file of that name
// is asked about by its name.
TEST(FileDialog, NamesTheCodePageCannotHoldAreWrittenAsTheFileSystemSpellsThem) {
  const std::string dir = hmi::test::MakeTempDir("nativenames");
  hmi::test::WriteTempFile("nativenames/??????.qpj", "question marks");
  hmi::test::WriteTempFile("nativenames/\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5.qpj", "old data");
  std::filesystem::create_directories(dir + "/\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0");
  struct Case {
    const char* typed;    // UTF-8, as the user types it
    const char* written;  // the file on disk (UTF-8)
    bool asked;
  } cases[] = {
      {"\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82", "\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82.qpj", false},
      {"\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5", "\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5.qpj", true},
      {"\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0/plant", "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0/plant.qpj", false},
      {"my proj \xC3\xBC", "my proj \xC3\xBC.qpj", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CFileDialog dialog(FALSE, "qpj", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "QPJ file.(*.qpj)|*.qpj|");
    dialog.m_ofn.lpstrInitialDir = dir.c_str();
    bool enabled = false;
    QString asked;
    ASSERT_EQ(TypeInFileDialog(dialog, QString::fromStdString(dir + "/" + c.typed), enabled, &asked, QMessageBox::Yes),
              IDOK);
    const std::string name = std::filesystem::path(c.written).filename().string();
    EXPECT_EQ(asked.toStdString(), c.asked ? name + " already exists.\nDo you want to replace it?" : "");
    CNoteDoc doc;
    hmi::test::UiScript ui;
    ASSERT_TRUE(doc.OnSaveDocument(dialog.GetPathName()));
    EXPECT_EQ(hmi::test::ReadFileBytes(dir + "/" + c.written), "note");
  }
  EXPECT_EQ(hmi::test::ReadFileBytes(dir + "/??????.qpj"), "question marks");
  // A name the code page holds is held as the file system spells it too.
  CFileDialog dialog(FALSE, "qpj", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "QPJ file.(*.qpj)|*.qpj|");
  bool enabled = false;
  TypeInFileDialog(dialog, QString::fromStdString(dir + "/caf\xC3\xA9"), enabled);
  EXPECT_EQ(dialog.GetPathName(), CString((dir + "/caf\xC3\xA9.qpj").c_str()));
}

// Save As of a saved document opens in the document's folder with its name,
// so a bare name typed there saves the copy beside it; a new document's
// starts with its title.
TEST(FileDialog, SaveAsStartsAtTheDocumentsOwnPathAndName) {
  const std::string dir = hmi::test::MakeTempDir("saveasstart");
  hmi::test::WriteTempFile("saveasstart/first.qpj", "first");
  CNoteDoc doc;
  doc.SetPathName((dir + "/first.qpj").c_str(), FALSE);
  QString folder, name;
  bool enabled = false;
  // The dialog selects the file named once it has read the folder.
  bool selects = true;
  const auto shownAs = [&](QFileDialog& shown) {
    folder = shown.directory().absolutePath();
    if (auto* edit = shown.findChild<QLineEdit*>("fileNameEdit")) name = edit->text();
    auto* list = shown.findChild<QListView*>("listView");
    if (!list || !list->selectionModel()) return true;
    // Once the folder is read, a name in it is selected.
    const bool read = list->model()->rowCount(list->rootIndex()) > 0;
    const bool there = QFileInfo::exists(shown.directory().absoluteFilePath(name));
    if (selects && !list->selectionModel()->hasSelection() && !(read && !there)) return false;
    // Typing into the name field drops the selection, as a user's keys do.
    list->selectionModel()->clearSelection();
    return true;
  };
  EXPECT_EQ(TypeInFileDialog([&] { return INT_PTR(doc.DoSave(nullptr) ? IDOK : IDCANCEL); }, "second.qpj", enabled,
                             nullptr, QMessageBox::No, shownAs),
            IDOK);
  EXPECT_EQ(folder.toStdString(), dir);
  EXPECT_EQ(name.toStdString(), "first.qpj");
  EXPECT_EQ(hmi::test::ReadFileBytes(dir + "/second.qpj"), "note");
  EXPECT_EQ(doc.GetPathName(), CString((dir + "/second.qpj").c_str()));

  CNoteDoc fresh;
  fresh.SetTitle("Untitled");
  selects = false;
  TypeInFileDialog([&] { return INT_PTR(fresh.DoSave(nullptr) ? IDOK : IDCANCEL); }, "", enabled, nullptr,
                   QMessageBox::No, shownAs);
  EXPECT_EQ(name.toStdString(), "Untitled");
}

TEST(ScriptedDialogs, ADialogWithoutAScriptOrAScriptLeftUnusedFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        UiScript ui;
        CColorDialog colour;
        EXPECT_EQ(colour.DoModal(), IDCANCEL);
      },
      "colour dialog shown without a script");
  EXPECT_NONFATAL_FAILURE({ UiScript ui; ui.FileDialog("a.txt"); }, "file dialog never shown: a.txt");
  EXPECT_NONFATAL_FAILURE({ UiScript ui; ui.PrintDialog("a.pdf"); }, "print dialog never shown: a.pdf");
}

namespace {
// Owns a popup menu with an enabled and a disabled command.
class CMenuOwner : public CFrameWnd {
 public:
  std::vector<UINT> commands;

 protected:
  void OnOpen() { commands.push_back(1); }
  void OnLocked() { commands.push_back(2); }
  void OnUpdateLocked(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuOwner, CFrameWnd)
  ON_COMMAND(1, OnOpen)
  ON_COMMAND(2, OnLocked)
  ON_UPDATE_COMMAND_UI(2, OnUpdateLocked)
END_MESSAGE_MAP()
}  // namespace

TEST(ScriptedPopupMenus, TheScriptPicksAnEnabledItemWhichReachesTheOwner) {
  CMenuOwner owner;
  ASSERT_TRUE(owner.Create(nullptr, "owner"));
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 1, "&Open");
  menu.AppendMenu(MF_STRING, 2, "&Locked");
  UiScript ui;
  ui.PopupMenu(1);
  ui.PopupMenu(0);
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &owner));
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
  EXPECT_EQ(owner.commands, std::vector<UINT>{1});
  ui.PopupMenu(2);
  EXPECT_NONFATAL_FAILURE(menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &owner), "no enabled item 2");
  EXPECT_EQ(owner.commands, std::vector<UINT>{1}) << "a disabled item is never chosen";
}

namespace {
// Prints four pages, each recording its number.
class CPagesView : public CView {
 public:
  std::vector<UINT> printed;
  bool began = false, ended = false;
  void OnDraw(CDC*) override {}
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    pInfo->SetMaxPage(4);
    return DoPreparePrinting(pInfo);
  }
  void OnBeginPrinting(CDC*, CPrintInfo*) override { began = true; }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    EXPECT_TRUE(pDC->IsPrinting());
    EXPECT_FALSE(pInfo->m_rectDraw.IsRectEmpty());
    printed.push_back(pInfo->m_nCurPage);
    pDC->FillSolidRect(0, 0, 100 * int(pInfo->m_nCurPage), 100, RGB(0, 0, 0));
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { ended = true; }

 protected:
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPagesView, CView)
  ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()
}  // namespace

TEST(ScriptedPrinting, ThePrintDialogChoosesPagesAndTheFile) {
  CPagesView view;
  ASSERT_TRUE(view.Create(nullptr, "pages", 0, RECT{0, 0, 50, 50}, nullptr, 1));
  std::string path = hmi::test::MakeTempDir("print") + "/pages.pdf";
  {
    UiScript ui;
    ui.PrintDialog(path.c_str(), 2, 3);
    view.OnCmdMsg(ID_FILE_PRINT, int(CN_COMMAND), nullptr, nullptr);
  }
  EXPECT_TRUE(view.began && view.ended);
  EXPECT_EQ(view.printed, (std::vector<UINT>{2, 3}));
  EXPECT_GT(std::filesystem::file_size(path), 0u);

  view.printed.clear();
  {
    UiScript ui;
    ui.PrintDialog(path.c_str(), 0, 0, IDCANCEL);
    view.OnCmdMsg(ID_FILE_PRINT, int(CN_COMMAND), nullptr, nullptr);
  }
  EXPECT_TRUE(view.printed.empty()) << "cancelled";
  {
    UiScript ui;  // the direct command asks nobody and prints everything
    std::filesystem::current_path(hmi::test::MakeTempDir("direct"));
    view.OnCmdMsg(ID_FILE_PRINT_DIRECT, int(CN_COMMAND), nullptr, nullptr);
  }
  EXPECT_EQ(view.printed, (std::vector<UINT>{1, 2, 3, 4}));
}

// The preview draws the job's pages as printing does, asks no dialog, pages
// through them and prints from its Print button.
TEST(ScriptedPrinting, ThePreviewShowsEachPageAndPrintsFromIt) {
  CPagesView view;
  ASSERT_TRUE(view.Create(nullptr, "pages", 0, RECT{0, 0, 50, 50}, nullptr, 1));
  UiScript ui;  // no dialog for the preview
  std::filesystem::current_path(hmi::test::MakeTempDir("preview"));
  view.OnCmdMsg(ID_FILE_PRINT_PREVIEW, int(CN_COMMAND), nullptr, nullptr);
  CPrintPreview* preview = view.GetPrintPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->IsOpen());
  EXPECT_EQ(view.printed, (std::vector<UINT>{1, 2, 3, 4}));
  ASSERT_EQ(preview->GetPageCount(), 4);
  for (int page = 1; page <= 4; ++page) {
    const QImage& image = preview->GetPageImage(page);
    EXPECT_EQ(image.pixel(100 * page - 1, 50), qRgb(0, 0, 0)) << page;
    EXPECT_EQ(image.pixel(100 * page + 1, 50), qRgb(255, 255, 255)) << page;
  }
  EXPECT_EQ(preview->GetCurrentPage(), 1);
  preview->PrevPage();
  EXPECT_EQ(preview->GetCurrentPage(), 1);
  for (int i = 0; i < 4; ++i) preview->NextPage();
  EXPECT_EQ(preview->GetCurrentPage(), 4);
  preview->PrevPage();
  EXPECT_EQ(preview->GetCurrentPage(), 3);

  const std::string path = hmi::test::MakeTempDir("preview") + "/pages.pdf";
  view.printed.clear();
  ui.PrintDialog(path.c_str());
  preview->Print();
  EXPECT_FALSE(preview->IsOpen());
  EXPECT_EQ(view.printed, (std::vector<UINT>{1, 2, 3, 4}));
  EXPECT_GT(std::filesystem::file_size(path), 0u);
}

// Escape closes the preview as its Close button does, whichever button has
// the focus.
TEST(ScriptedPrinting, ThePreviewClosesOnEscapeWhereverTheFocusIs) {
  CPagesView view;
  ASSERT_TRUE(view.Create(nullptr, "pages", 0, RECT{0, 0, 50, 50}, nullptr, 1));
  UiScript ui;
  std::filesystem::current_path(hmi::test::MakeTempDir("preview"));
  for (const char* button : {"Print...", "Next Page", "Close"}) {
    SCOPED_TRACE(button);
    view.OnCmdMsg(ID_FILE_PRINT_PREVIEW, int(CN_COMMAND), nullptr, nullptr);
    CPrintPreview* preview = view.GetPrintPreview();
    ASSERT_TRUE(preview && preview->IsOpen());
    QPushButton* focus = nullptr;
    for (QPushButton* b : preview->Window()->findChildren<QPushButton*>())
      if (b->text() == button) focus = b;
    ASSERT_NE(focus, nullptr);
    focus->setFocus();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    QCoreApplication::sendEvent(focus, &escape);
    EXPECT_FALSE(preview->IsOpen());
  }
}

// Print Setup is the print dialog in setup mode; what it chose holds for
// the prints that follow, with or without their dialog.
TEST(ScriptedPrinting, PrintSetupIsKeptForLaterPrints) {
  CWinApp app{"SetupTest"};
  CPagesView view;
  ASSERT_TRUE(view.Create(nullptr, "pages", 0, RECT{0, 0, 50, 50}, nullptr, 1));
  const std::string dir = hmi::test::MakeTempDir("setup");
  std::filesystem::current_path(dir);
  struct Shown {
    bool setupOnly;
    std::string offered;
  };
  std::vector<Shown> shown;
  std::string answer = dir + "/setup.pdf";
  hmi::ui::Hooks().printDialog = [&](CPrintDialog& dialog) {
    shown.push_back({dialog.IsSetupOnly() != FALSE, std::string(dialog.GetOutputFile())});
    dialog.SetOutputFile(answer.c_str());
    return INT_PTR(IDOK);
  };
  app.OnFilePrintSetup();
  view.OnCmdMsg(ID_FILE_PRINT_DIRECT, int(CN_COMMAND), nullptr, nullptr);
  EXPECT_GT(std::filesystem::file_size(dir + "/setup.pdf"), 0u) << "the direct print goes where the setup said";
  answer = dir + "/other.pdf";
  view.OnCmdMsg(ID_FILE_PRINT, int(CN_COMMAND), nullptr, nullptr);
  app.OnFilePrintSetup();
  hmi::ui::Hooks().printDialog = nullptr;
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(shown[0].setupOnly);
  EXPECT_FALSE(shown[1].setupOnly);
  EXPECT_EQ(shown[1].offered, dir + "/setup.pdf") << "the print dialog offers the setup's choice";
  EXPECT_TRUE(shown[2].setupOnly);
  EXPECT_EQ(shown[2].offered, dir + "/setup.pdf") << "a print's own choice leaves the setup as it was";
}

TEST(TestTimers, AFiredTimerRunsOnTimerOnlyWhileItRuns) {
  struct CTicker : CWnd {
    int ticks = 0;
    void OnTimer(UINT_PTR) override { ++ticks; }
  } wnd;
  ASSERT_TRUE(wnd.Create(nullptr, "ticker", 0, RECT{0, 0, 10, 10}, nullptr, 1));
  wnd.SetTimer(3, 200);
  hmi::test::FireTimer(wnd, 3);
  hmi::test::FireTimer(wnd, 3);
  wnd.KillTimer(3);
  EXPECT_NONFATAL_FAILURE(hmi::test::FireTimer(wnd, 3), "timer 3 is not running");
  EXPECT_EQ(wnd.ticks, 2);
}

TEST(MessageBoxDefault, ReturnOnTheShownBoxAnswersTheDefaultButton) {
  struct Case {
    UINT type;
    int answer;
  };
  const Case cases[] = {
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON1, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL | MB_DEFBUTTON3, IDRETRY},  // no third button: the first
  };
  for (const Case& c : cases) {
    int answer = 0;
    std::string shown;
    hmi::test::PressInMessageBox([&] { answer = AfxMessageBox("Replace?", c.type); }, Qt::Key_Return, &shown);
    EXPECT_EQ(shown, "Replace?");
    EXPECT_EQ(answer, c.answer) << "type " << c.type;
  }
}

TEST(MessageBoxScript, AnswersComeFromTheNamedFileAndOnlyAmongTheBoxsButtons) {
  const std::string script = hmi::test::MakeTempDir("boxscript") + "/answers.txt";
  {
    std::FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("# answers\nReplace=yes\nMission complete=OK\nOverwrite=RETRY\nbroken line\n*=IGNORE\n", file);
    std::fclose(file);
  }
  struct Case {
    const char* text;
    UINT type;
    int answer;
  };
  const Case cases[] = {
      {"Replace existing files ?", MB_YESNO, IDYES},
      {"Overwrite it?", MB_YESNO, IDNO},  // RETRY is not on the box: the safe No
      {"Mission complete", MB_OK, IDOK},
      {"Other", MB_OKCANCEL, IDCANCEL},  // "*" names a button the box lacks
      {"Other", MB_ABORTRETRYIGNORE, IDIGNORE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hmi::ui::ScriptedMessageBoxAnswer(script.c_str(), c.text, c.type), c.answer) << c.text;
  EXPECT_EQ(hmi::ui::ScriptedMessageBoxAnswer("/no/such/answers", "Delete?", MB_YESNO), IDNO);
  EXPECT_EQ(hmi::ui::ScriptedMessageBoxAnswer("/no/such/answers", "Done", MB_OK), IDOK);
  // Without a matching line the default the type names is taken.
  EXPECT_EQ(hmi::ui::ScriptedMessageBoxAnswer("/no/such/answers", "Save?", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(hmi::ui::ScriptedMessageBoxAnswer("/no/such/answers", "Go?", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3),
            IDIGNORE);

  // Through the ordinary path while the variable is set.
  ::setenv(hmi::ui::kMessageBoxScriptVariable, script.c_str(), 1);
  EXPECT_EQ(AfxMessageBox("Replace\nall?", MB_YESNO), IDYES);
  ::unsetenv(hmi::ui::kMessageBoxScriptVariable);
  std::ifstream log(script + ".log");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "Replace existing files ? => YES\nOverwrite it? => NO\nMission complete => OK\nOther => CANCEL\n"
            "Other => IGNORE\nReplace all? => YES\n");
}
