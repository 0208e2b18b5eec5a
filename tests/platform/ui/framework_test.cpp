/*
 * Drives a sample multiple-document program through the entry points its user and event loop would
 * use, then checks what comes out. The fixture builds the application, main frame and two open
 * documents afresh for each of its tests. Commands enter at the frame's OnCmdMsg or a menu item,
 * and the handlers that run leave their names in the global g_handled, which tests clear before
 * they count on it. Update handlers run when a menu is about to show or in an idle pass, so a
 * changed flag shows only after one of those. The profile test stands apart, with an application
 * of its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <vector>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>

#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/doctemplate.h"
#include "tests/platform/ui/sampleframe.h"

namespace {
// The sample program with its main frame and two documents open.
class Framework : public ::testing::Test {
 protected:
  // The log is global and would carry entries over from an earlier test. The frame is loaded and
  // made the main window before a document opens. The second document opens last and is therefore
  // active, which the tests count on when they expect "Sheet2" to answer. A failed assertion here
  // skips the test body, but TearDown still runs.
  void SetUp() override {
    g_handled.clear();
    frame = new CSampleMainFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    app.m_pMainWnd = frame;
    docTemplate = new CMultiDocTemplate(IDR_SAMPLETYPE, RUNTIME_CLASS(CSampleDoc), RUNTIME_CLASS(CSampleChildFrame),
                                        RUNTIME_CLASS(CSampleView));
    app.AddDocTemplate(docTemplate);
    frame->ShowWindow(SW_SHOW);
    first = app.OpenDocumentFile(nullptr);
    second = app.OpenDocumentFile(nullptr);
    ASSERT_TRUE(first && second);
  }

  // Documents go first and their pending deletions are run while the main frame still exists; only
  // then is the frame, which the fixture owns, deleted.
  void TearDown() override {
    app.CloseAllDocuments(TRUE);
    hmi::ui::DeletePendingObjects();
    delete frame;
  }

  // Needs a document with at least one view and returns its first. The cast holds because both
  // templates in these tests create CSampleView.
  CSampleView* ViewOf(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return static_cast<CSampleView*>(doc->GetNextView(pos));
  }

  // Looks in the menu the frame has at the time of the call, so an item must be fetched again
  // after the menu bar changes.
  QAction* Item(UINT id) { return frame->GetMenu()->FindAction(id); }

  // What the user sees when the Edit menu opens.
  void OpenEditMenu() { emit frame->GetMenu()->GetSubMenu(1)->Popup()->aboutToShow(); }

  // Held by value, so it is built before SetUp and destroyed after TearDown: it outlives the
  // frame.
  CSampleApp app;
  CSampleMainFrame* frame = nullptr;
  CMultiDocTemplate* docTemplate = nullptr;
  CDocument* first = nullptr;
  CDocument* second = nullptr;
};
}  // namespace

TEST_F(Framework, TwoDocumentsOpenInTheirOwnChildFrames) {
  EXPECT_EQ(first->GetTitle(), "Sheet1");
  EXPECT_EQ(second->GetTitle(), "Sheet2");
  CFrameWnd* firstFrame = ViewOf(first)->GetParentFrame();
  CFrameWnd* secondFrame = ViewOf(second)->GetParentFrame();
  ASSERT_NE(firstFrame, nullptr);
  EXPECT_NE(firstFrame, secondFrame);
  EXPECT_EQ(frame->GetActiveDocument(), second);
  frame->MDIActivate(firstFrame);
  EXPECT_EQ(frame->GetActiveDocument(), first);
}

TEST_F(Framework, CommandsReachTheViewBeforeTheDocumentFrameAndApplication) {
  struct Case {
    UINT id;
    // Empty means that nobody takes the command, and OnCmdMsg must then return FALSE.
    std::vector<std::string> handledBy;
  } cases[] = {
      {ID_CMD_SHARED, {"view"}},
      {ID_CMD_DOC, {"doc Sheet2"}},
      {ID_CMD_APP, {"app"}},
      {ID_CMD_NONE, {}},
  };
  for (const Case& c : cases) {
    g_handled.clear();
    BOOL handled = frame->OnCmdMsg(c.id, int(CN_COMMAND), nullptr, nullptr);
    EXPECT_EQ(handled, !c.handledBy.empty()) << c.id;
    // Comparing the whole list also proves that routing stops at the first handler: the main frame
    // handles ID_CMD_SHARED too, as the end of this test shows, but must not appear here.
    EXPECT_EQ(g_handled, c.handledBy) << c.id;
  }
  // Without a child frame the main frame's own handler comes first.
  app.CloseAllDocuments(FALSE);
  hmi::ui::DeletePendingObjects();
  g_handled.clear();
  frame->OnCmdMsg(ID_CMD_SHARED, int(CN_COMMAND), nullptr, nullptr);
  EXPECT_EQ(g_handled, std::vector<std::string>{"frame"});
}

TEST_F(Framework, MenuItemsFollowTheirUpdateHandlersWhenTheMenuOpens) {
  CSampleView* view = ViewOf(second);
  // Setting the flags alone changes no menu item; the update handlers read them when the menu
  // opens.
  view->m_sharedEnabled = false;
  view->m_toggle = true;
  OpenEditMenu();
  EXPECT_FALSE(Item(ID_CMD_SHARED)->isEnabled());
  EXPECT_TRUE(Item(ID_CMD_DOC)->isEnabled());
  EXPECT_TRUE(Item(ID_CMD_APP)->isEnabled());
  EXPECT_FALSE(Item(ID_CMD_NONE)->isEnabled()) << "no handler: disabled";
  EXPECT_TRUE(Item(ID_CMD_TOGGLE)->isChecked());

  view->m_sharedEnabled = true;
  Item(ID_CMD_TOGGLE)->trigger();  // the command reaches the view through the menu
  // The trigger turned m_toggle from true to false; opening the menu again brings the check mark
  // into line.
  OpenEditMenu();
  EXPECT_TRUE(Item(ID_CMD_SHARED)->isEnabled());
  EXPECT_FALSE(view->m_toggle);
  EXPECT_FALSE(Item(ID_CMD_TOGGLE)->isChecked());
}

TEST_F(Framework, IdleUpdatesStatusPanes) {
  int pane = frame->m_wndStatusBar.CommandToIndex(ID_INDICATOR_MODE);
  ASSERT_EQ(pane, 1);
  // The pane keeps its initial text until the first idle pass runs its update handler.
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(pane), "MODE");
  app.OnIdle(0);
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(pane), "ON");
  ViewOf(second)->m_toggle = false;
  app.OnIdle(0);
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(pane), "OFF");
}

namespace {
// Counts the new layouts and paints a widget and its children go through.
class TouchCounter : public QObject {
 public:
  // Watches the children present now; one added later would not be counted. Qt drops the filters
  // when this object is destroyed.
  explicit TouchCounter(QWidget* root) {
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>()) child->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Paint) ++touches;
    // False lets the event go on to its widget, so counting does not alter what is counted.
    return false;
  }
  int touches = 0;
};
}  // namespace

// Each pass enables the pane and sets the text it has: the bar is neither
// laid out nor painted again until the text changes.
TEST_F(Framework, AnIdlePassLeavesAnUnchangedStatusPaneAlone) {
  // This pass changes "MODE" to "ON". Its layout and paint must be delivered before the counter is
  // installed, or they would be counted as touches.
  app.OnIdle(0);
  QApplication::processEvents();
  TouchCounter bar(frame->m_wndStatusBar.GetQWidget());
  for (int i = 0; i < 3; ++i) {
    app.OnIdle(0);
    // Layout requests and paints wait in the event queue; without this the count would stay at
    // zero even if a pass had caused some.
    QApplication::processEvents();
  }
  EXPECT_EQ(bar.touches, 0);
  ViewOf(second)->m_toggle = false;
  app.OnIdle(0);
  QApplication::processEvents();
  EXPECT_GT(bar.touches, 0) << "the new text is shown";
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(1), "OFF");
}

// The loop runs an idle pass after what can change a command's state, once,
// and none while nothing happens: there is no tick.
TEST_F(Framework, IdlePassesFollowInputCommandsAndDocumentChangesNotAClock) {
  CView* view = ViewOf(first);
  bool ticking = false;
  struct Step {
    const char* what;
    std::function<void()> act;
    // Idle passes expected from the start of this step to the start of the next.
    int passes;
  };
  const Step steps[] = {
      {"start", [] {}, 1},
      {"a quiet loop",
       [&] {
         // A repaint alone must not bring an idle pass.
         view->Invalidate();
         for (QTimer* timer : qApp->findChildren<QTimer*>())
           if (timer->isActive() && !timer->isSingleShot()) ticking = true;
       },
       0},
      {"a key", [&] { hmi::test::KeyPress(*view, Qt::Key_A, "a"); }, 1},
      {"a click", [&] { hmi::test::Click(*view, POINT{5, 5}); }, 1},
      {"a command", [&] { frame->OnCmdMsg(ID_CMD_TOGGLE, int(CN_COMMAND), nullptr, nullptr); }, 1},
      {"a document change", [&] { first->SetModifiedFlag(); }, 1},
  };
  std::vector<int> passes;
  std::size_t next = 0;
  int before = 0;
  // Each step acts, then lets the loop go round once before the next one
  // looks at what it brought.
  std::function<void()> run = [&] {
    // On each call but the first, this records the step before. With six steps, the seventh call
    // records the last one and ends the loop.
    if (next > 0) passes.push_back(app.m_idlePasses - before);
    if (next == std::size(steps)) {
      QCoreApplication::exit(0);  // the frame stays open (Quit would close it)
      return;
    }
    // Read before the step acts, so that a pass run during the action counts as well.
    before = app.m_idlePasses;
    steps[next++].act();
    // The zero timer hands control back to the loop, which can then make its idle pass. The
    // function is called by way of the loop, so it and its captured locals must live until Run
    // returns.
    QTimer::singleShot(0, qApp, run);
  };
  QApplication::processEvents();  // the frame shown by SetUp becomes the active window
  QTimer::singleShot(0, qApp, run);
  app.Run();
  // The loop below indexes steps by passes, so the sizes must agree first.
  ASSERT_EQ(passes.size(), std::size(steps));
  for (std::size_t i = 0; i < passes.size(); ++i) EXPECT_EQ(passes[i], steps[i].passes) << steps[i].what;
  EXPECT_FALSE(ticking) << "no timer repeats while the program waits";
}

TEST_F(Framework, ClosingADocumentClosesItsFrameAndModifiedOnesAsk) {
  second->SetModifiedFlag();
  {
    // The inner scope ends the script before the test goes on: a scripted box that was never shown
    // fails the test at that point.
    hmi::test::UiScript ui;
    ui.MessageBox("Save changes to Sheet2?", IDCANCEL);
    ViewOf(second)->GetParentFrame()->OnClose();
  }
  EXPECT_EQ(frame->GetActiveDocument(), second) << "cancel keeps the document";
  // With the flag cleared the second close must ask nothing, as no script is there to answer.
  second->SetModifiedFlag(FALSE);
  ViewOf(second)->GetParentFrame()->OnClose();
  hmi::ui::DeletePendingObjects();
  POSITION pos = docTemplate->GetFirstDocPosition();
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(docTemplate->GetNextDoc(pos), first);
  // GetNextDoc moves the position on; null after one document means the closed one has left the
  // template.
  EXPECT_EQ(pos, nullptr);
}

TEST_F(Framework, TheMenuBarFollowsTheActiveDocumentsType) {
  auto titles = [this] {
    std::vector<std::string> out;
    for (QAction* item : frame->GetMenu()->MenuBar()->actions()) out.push_back(item->text().toStdString());
    return out;
  };
  const std::vector<std::string> own = {"&File", "&Edit"}, plan = {"&File", "&Sheet"};
  EXPECT_EQ(titles(), own) << "a document type without a menu keeps the frame's";
  auto* planTemplate = new CMultiDocTemplate(IDR_MENUTYPE, RUNTIME_CLASS(CSampleDoc),
                                             RUNTIME_CLASS(CSampleChildFrame), RUNTIME_CLASS(CSampleView));
  app.AddDocTemplate(planTemplate);
  // Opened through its own template, which settles the document type now that the application has
  // two.
  CDocument* planDoc = planTemplate->OpenDocumentFile(nullptr);
  ASSERT_NE(planDoc, nullptr);
  EXPECT_EQ(titles(), plan);

  // The document menu's items run their update handlers and commands through the frame.
  g_handled.clear();
  emit frame->GetMenu()->GetSubMenu(1)->Popup()->aboutToShow();
  EXPECT_FALSE(Item(ID_CMD_NONE)->isEnabled());
  EXPECT_TRUE(Item(ID_CMD_DOC)->isEnabled());
  Item(ID_CMD_DOC)->trigger();
  EXPECT_EQ(g_handled, std::vector<std::string>{"doc Plan1"});

  frame->MDIActivate(ViewOf(first)->GetParentFrame());
  // After MDIActivate the test asks for the menu update itself; opening and closing a document are
  // expected to switch the bar without this call.
  frame->OnUpdateFrameMenu();
  EXPECT_EQ(titles(), own);
  frame->MDIActivate(ViewOf(planDoc)->GetParentFrame());
  frame->OnUpdateFrameMenu();
  EXPECT_EQ(titles(), plan);
  planDoc->OnCloseDocument();
  EXPECT_EQ(titles(), own);
  app.CloseAllDocuments(FALSE);
  hmi::ui::DeletePendingObjects();
  EXPECT_EQ(frame->MDIGetActive(), nullptr);
  EXPECT_EQ(titles(), own);
}

TEST_F(Framework, ScreenshotOfTheFrame) {
  frame->MoveWindow(0, 0, 640, 480);
  frame->MDITile();
  QImage image = hmi::test::GrabWindow(*frame);
  EXPECT_EQ(image.width(), 640);
  std::string path = hmi::test::SaveArtifact(image, "sample_frame");
  // Reading the file back proves that a decodable image was written, not just that a path was
  // returned.
  EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
}

TEST(ApplicationProfile, IniFileUntilARegistryKeyThenTheRegistryStore) {
  namespace fs = std::filesystem;
  CWinApp app("Sample");
  app.m_pszProfileName = "Sample.INI";
  ASSERT_TRUE(app.WriteProfileInt("Settings", "Grid", 8));
  // Section and key are found without regard to case.
  EXPECT_EQ(app.GetProfileInt("settings", "GRID", 0), 8u);
  EXPECT_TRUE(fs::exists(fs::path(std::getenv("HMI_WINDIR")) / "Sample.ini"));

  app.SetRegistryKey("Arvelon");
  // The 8 written above stays in the INI file, so the default 3 comes back.
  EXPECT_EQ(app.GetProfileInt("Settings", "Grid", 3), 3u);  // a separate store
  // The zero byte comes first so that a store treating the data as text would lose it.
  const BYTE bytes[] = {0x00, 0xFF, 0x13};
  ASSERT_TRUE(app.WriteProfileBinary("Colors", "Custom", bytes, sizeof bytes));
  ASSERT_TRUE(app.WriteProfileString("Recent File List", "File1", "C:\\p\\a.qpj"));
  std::vector<BYTE> back;
  ASSERT_TRUE(app.GetProfileBinary("Colors", "Custom", back));
  EXPECT_EQ(back, std::vector<BYTE>(std::begin(bytes), std::end(bytes)));
  EXPECT_EQ(app.GetProfileString("Recent File List", "File1"), "C:\\p\\a.qpj");
  EXPECT_TRUE(fs::exists(fs::path(std::getenv("HMI_REGISTRY")) / "Arvelon" / "Sample.reg"));
}

TEST_F(Framework, NewChildrenOpenCascadedOverThreeQuartersOfTheClientArea) {
  frame->MoveWindow(0, 0, 800, 600);
  // Lets the resize reach the MDI area before its viewport is measured.
  QApplication::processEvents();
  QMdiArea* area = frame->MdiArea();
  const QSize client = area->viewport()->size();
  CDocument* third = app.OpenDocumentFile(nullptr);
  CDocument* fourth = app.OpenDocumentFile(nullptr);
  ASSERT_TRUE(third && fourth);
  // The area places the widget that wraps the child frame, so size and position are read from the
  // parent.
  QWidget* a = ViewOf(third)->GetParentFrame()->GetQWidget()->parentWidget();
  QWidget* b = ViewOf(fourth)->GetParentFrame()->GetQWidget()->parentWidget();
  EXPECT_EQ(a->size(), QSize(client.width() * 3 / 4, client.height() * 3 / 4));
  EXPECT_EQ(b->size(), a->size());
  // Only the offset between the two is checked, because the fixture's documents have already taken
  // places in the cascade.
  EXPECT_GT(b->x(), a->x());
  EXPECT_EQ(b->x() - a->x(), b->y() - a->y());
  // The cascade starts over before a child would leave the area.
  for (int i = 0; i < 40; ++i) {
    QRect place = hmi::ui::CascadedChildPlace(client, i, 20);
    EXPECT_TRUE(QRect(QPoint(0, 0), client).contains(place)) << i;
  }
  // Three quarters of 800 by 600 is 600 by 450, which leaves 150 below. At 24 a step, index 6
  // starts at 144 and still fits; index 7 would start at 168 and leave the area, so the cascade
  // has to restart by then.
  EXPECT_EQ(hmi::ui::CascadedChildPlace(QSize(800, 600), 0, 20), QRect(0, 0, 600, 450));
  EXPECT_EQ(hmi::ui::CascadedChildPlace(QSize(800, 600), 1, 20).topLeft(), QPoint(24, 24));
}
