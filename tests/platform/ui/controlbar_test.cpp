/*
 * Puts tool bars, status bars and docking bars into real frame windows and checks their ids,
 * geometry, visibility, notifications and saved state. The ControlBars fixture builds a fresh
 * CBarFrame per test; commands and combo changes pass through its message map and land as strings
 * in handled, while two flags steer what its update handlers answer on an idle pass. Pending
 * events are processed before geometry is read, since Qt may lay bars out after the call that
 * moves them. The application object outlives the frame, so a restore test can delete one frame
 * and load the profile into the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

#include "platform/test/uiinput.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/combobox.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/mrcsizecontrolbar.h"
#include "platform/ui/sizingcontrolbar.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/toolbarresource.h"
#include "platform/ui/winapp.h"
#include "tests/platform/ui/samplebars.h"

namespace {
// A frame with a tool bar (a combo box on its last separator), a status bar
// and a docking bar holding one child window.
class CBarFrame : public CFrameWnd {
 public:
  CToolBar m_wndToolBar;
  CStatusBar m_wndStatusBar;
  CSizingControlBarCF m_wndTreeBar;
  CComboBox m_wndCombo;
  CWnd m_wndTree;
  bool m_redEnabled = false;
  bool m_greenChecked = false;
  std::vector<std::string> handled;

  int OnCreate(LPCREATESTRUCT lpCreateStruct) override {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_wndToolBar.Create(this) || !m_wndToolBar.LoadToolBar(IDR_BARFRAME)) return -1;
    // Button 5 becomes a separator 96 wide, which reserves the room for the combo box. This has to
    // come before GetItemRect, whose answer depends on that width.
    m_wndToolBar.SetButtonInfo(5, IDC_BAR_COMBO, TBBS_SEPARATOR, 96);
    CRect rect;
    m_wndToolBar.GetItemRect(5, &rect);
    rect.top = -1;
    rect.bottom = 150;
    // Ten pixels of the slot stay free: 96 - 10 leaves a combo box 86 wide, the width a later test
    // expects.
    rect.right -= 10;
    if (!m_wndCombo.Create(WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, rect, &m_wndToolBar, IDC_BAR_COMBO)) return -1;
    m_wndCombo.AddString("100 %");
    m_wndCombo.AddString("200 %");
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 1)) return -1;
    if (!m_wndTreeBar.Create("Windows", this, IDW_TREE_BAR)) return -1;
    // The child starts with an empty rectangle and relies on the docking bar to size it; as the
    // bar's single child it is expected to fill the whole client area.
    if (!m_wndTree.Create(nullptr, "tree", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, &m_wndTreeBar, 200)) return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndTreeBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndTreeBar, AFX_IDW_DOCKBAR_LEFT);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    return 0;
  }

 protected:
  void OnRed() { handled.push_back("red"); }
  // With m_redEnabled at its default of false, the first idle pass greys the red button although a
  // command handler exists for it.
  void OnUpdateRed(CCmdUI* pCmdUI) { pCmdUI->Enable(m_redEnabled); }
  void OnGreen() { handled.push_back("green"); }
  // Sets the check mark and leaves the enabled state alone, so the green button stays enabled
  // simply because it has an update handler.
  void OnUpdateGreen(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_greenChecked ? 1 : 0); }
  // The index is read back from the combo box, so the selection must already have changed when the
  // notification arrives.
  void OnComboChange() { handled.push_back("combo " + std::to_string(m_wndCombo.GetCurSel())); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
  ON_COMMAND(ID_TOOL_RED, OnRed)
  ON_UPDATE_COMMAND_UI(ID_TOOL_RED, OnUpdateRed)
  ON_COMMAND(ID_TOOL_GREEN, OnGreen)
  ON_UPDATE_COMMAND_UI(ID_TOOL_GREEN, OnUpdateGreen)
  ON_CBN_SELCHANGE(IDC_BAR_COMBO, OnComboChange)
END_MESSAGE_MAP()

class ControlBars : public ::testing::Test {
 protected:
  void SetUp() override { frame = MakeFrame(); }
  // Deletes whichever frame is current; tests that replace the frame delete the first one
  // themselves and store the new one here.
  void TearDown() override { delete frame; }

  // Uses EXPECT rather than ASSERT because a fatal gtest assertion can't be used in a function
  // that returns a value.
  CBarFrame* MakeFrame() {
    auto* made = new CBarFrame;
    EXPECT_TRUE(made->LoadFrame(IDR_BARFRAME));
    made->MainWindow()->setCentralWidget(new QWidget);  // what a view takes
    made->MoveWindow(0, 0, 800, 600);
    made->ShowWindow(SW_SHOW);
    // Lets the show and layout events run, so that callers may read positions and sizes straight
    // away.
    QApplication::processEvents();
    return made;
  }

  // Takes a tool bar index that counts separators too: red is 0, green 2 and blue 3. A separator
  // gives null.
  QAction* Button(int index) { return frame->m_wndToolBar.ButtonAction(index); }

  // As a fixture member it is constructed before SetUp makes the frame and destroyed after
  // TearDown has deleted it.
  CWinApp app{"BarTest"};
  CBarFrame* frame = nullptr;
};
}  // namespace

TEST_F(ControlBars, ToolBarResourceGivesButtonsSeparatorsAndImages) {
  CToolBar& bar = frame->m_wndToolBar;
  ASSERT_EQ(bar.GetCount(), 6);
  const UINT ids[] = {ID_TOOL_RED, ID_SEPARATOR, ID_TOOL_GREEN, ID_TOOL_BLUE, ID_SEPARATOR, IDC_BAR_COMBO};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar.GetItemID(i), ids[i]) << i;
  EXPECT_EQ(bar.CommandToIndex(ID_TOOL_BLUE), 3);
  EXPECT_EQ(bar.GetButtonStyle(1), TBBS_SEPARATOR);
  EXPECT_EQ(Button(1), nullptr);
  // Images go to the buttons in order, separators taking none; the grey shows the bar.
  QImage green = Button(2)->icon().pixmap(16, 15).toImage();
  // Pixel (5, 5) lies inside the coloured picture, while (0, 0) is background grey that must have
  // become transparent.
  EXPECT_EQ(green.pixel(5, 5), qRgb(0, 255, 0));
  EXPECT_EQ(qAlpha(green.pixel(0, 0)), 0);
  EXPECT_EQ(Button(0)->icon().pixmap(16, 15).toImage().pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(Button(0)->toolTip(), "Red");
  EXPECT_EQ(Button(0)->statusTip(), "Paints red");
  // Buttons 23 wide, separators 8, the combo's separator 96.
  CRect rect;
  bar.GetItemRect(5, &rect);
  // The left edge is 23 + 8 + 23 + 23 + 8 = 85 and the right edge 85 + 96 = 181, which shows that
  // the width given in SetButtonInfo is used.
  EXPECT_EQ(rect, CRect(23 + 8 + 23 + 23 + 8, 0, 23 + 8 + 23 + 23 + 8 + 96, 22));
}

namespace {
// A painted strip: button n is a diagonal line n + 2 pixels wide in blue.
void PaintDiagonals(QPainter& painter, int image) {
  painter.setPen(QPen(QColor(0, 0, 255), image + 2));
  painter.drawLine(QPointF(0, 0), QPointF(16, 15));
}
// A namespace-scope object, so its constructor has registered the painter under this id before a
// test body asks LoadBitmap for it.
const hmi::ui::ToolBarPicturesRegistration kPainted(IDR_BARFRAME + 1, PaintDiagonals);
}  // namespace

// A program that paints its buttons' pictures gets them at the screen's
// pixel density, and a disabled button's picture in grey.
TEST_F(ControlBars, PaintedPicturesFollowThePixelDensityAndTheButtonsState) {
  CToolBar& bar = frame->m_wndToolBar;
  ASSERT_TRUE(bar.LoadBitmap(IDR_BARFRAME + 1));
  QIcon icon = Button(0)->icon();
  const QImage sharp = icon.pixmap(QSize(16, 15), 2.0).toImage();
  EXPECT_EQ(sharp.size(), QSize(32, 30)) << "painted for the device's pixels, not scaled up";
  // At ratio 2 the picture is 32 by 30, so (16, 15) is its middle and lies on the diagonal; (30,
  // 2) is far off the line, near the top right corner, and must stay transparent.
  EXPECT_EQ(sharp.pixel(16, 15), qRgb(0, 0, 255));
  EXPECT_EQ(qAlpha(sharp.pixel(30, 2)), 0);
  // The lines differ in width: each button has its own picture.
  EXPECT_NE(Button(2)->icon().pixmap(QSize(16, 15), 1.0).toImage(), icon.pixmap(QSize(16, 15), 1.0).toImage());
  const QImage grey = icon.pixmap(QSize(16, 15), 2.0, QIcon::Disabled).toImage();
  ASSERT_EQ(grey.size(), sharp.size());
  EXPECT_EQ(grey.pixel(16, 15), qRgb(128, 128, 128)) << "disabled: etched in grey";
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) {
      const QRgb c = grey.pixel(x, y);
      // Equal red, green and blue means grey. Partly transparent pixels, such as those at the
      // smoothed edge of the line, are left out of the comparison.
      if (qAlpha(c) == 255) EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x << "," << y;
    }
  ASSERT_TRUE(bar.LoadBitmap(IDR_BARFRAME));
  EXPECT_EQ(Button(0)->icon().pixmap(16, 15).toImage().pixel(5, 5), qRgb(255, 0, 0)) << "back to the strip";
}

TEST_F(ControlBars, ButtonsRaiseCommandsAndFollowUpdateHandlersOnIdle) {
  // The idle pass finds the bars to update through the main window, so the frame has to be
  // registered first.
  app.m_pMainWnd = frame;
  app.OnIdle(0);
  EXPECT_FALSE(Button(0)->isEnabled());
  // Green's update handler never calls Enable, yet the button is enabled; blue, with no handler at
  // all, is the contrast below.
  EXPECT_TRUE(Button(2)->isEnabled());
  EXPECT_FALSE(Button(2)->isChecked());
  EXPECT_FALSE(Button(3)->isEnabled()) << "no handler: disabled";
  frame->m_redEnabled = true;
  frame->m_greenChecked = true;
  app.OnIdle(0);
  EXPECT_TRUE(Button(0)->isEnabled());
  EXPECT_TRUE(Button(2)->isChecked());
  // The check must show in the bar's own style bits as well as in the Qt action, since callers may
  // query either.
  EXPECT_TRUE(frame->m_wndToolBar.GetButtonStyle(2) & TBBS_CHECKED);
  Button(0)->trigger();
  Button(2)->trigger();
  EXPECT_EQ(frame->handled, (std::vector<std::string>{"red", "green"}));
  // The frame is deleted in TearDown while app still exists, so the pointer is cleared to keep it
  // from dangling.
  app.m_pMainWnd = nullptr;
}

TEST_F(ControlBars, AControlOnASeparatorTravelsWithItAndNotifiesTheFrame) {
  // Asks for the placement directly, so the checks below don't depend on when the bar would do it
  // by itself.
  frame->m_wndToolBar.PlaceControls();
  QWidget* combo = frame->m_wndCombo.GetQWidget();
  ASSERT_NE(combo, nullptr);
  EXPECT_NE(combo->parentWidget(), frame->m_wndToolBar.GetQWidget()) << "moved into its separator's slot";
  // The Qt parent has changed, but looking the combo box up by id through the tool bar must still
  // find the same object.
  EXPECT_EQ(frame->m_wndToolBar.GetDlgItem(IDC_BAR_COMBO), &frame->m_wndCombo);
  EXPECT_TRUE(combo->isVisible());
  EXPECT_EQ(combo->width(), 86);
  // Laid out again at another edge, the combo box is still in its place.
  frame->DockControlBar(&frame->m_wndToolBar, AFX_IDW_DOCKBAR_BOTTOM);
  QApplication::processEvents();
  // Mapped to frame coordinates, because the combo box's own position is relative to its slot. In
  // a frame 600 high, a y above 400 means the bottom edge.
  QPoint comboAt = combo->mapTo(frame->GetQWidget(), QPoint(0, 0));
  EXPECT_GT(comboAt.y(), 400);
  auto* qcombo = qobject_cast<QComboBox*>(combo);
  qcombo->setCurrentIndex(1);
  // Qt emits activated for a user's choice and not for setCurrentIndex, so the test sets the index
  // and then sends the signal itself.
  emit qcombo->activated(1);
  EXPECT_EQ(frame->handled, std::vector<std::string>{"combo 1"});
}

TEST_F(ControlBars, ViewCommandsShowAndHideBarsAndCheckTheirItems) {
  CCmdUI state;
  state.m_nID = ID_VIEW_TOOLBAR;
  // DoUpdate routes the query to the frame, which is expected to answer with a check of 1 while
  // the bar is visible and 0 once it is hidden.
  state.DoUpdate(frame, TRUE);
  EXPECT_EQ(state.m_check, 1);
  // The same command works as a toggle: sent while the bar is visible, it hides it.
  frame->OnCmdMsg(ID_VIEW_TOOLBAR, int(CN_COMMAND), nullptr, nullptr);
  EXPECT_FALSE(frame->m_wndToolBar.IsVisible());
  state.DoUpdate(frame, TRUE);
  EXPECT_EQ(state.m_check, 0);
  frame->OnCmdMsg(ID_VIEW_STATUS_BAR, int(CN_COMMAND), nullptr, nullptr);
  EXPECT_FALSE(frame->m_wndStatusBar.IsVisible());
  frame->ShowControlBar(&frame->m_wndToolBar, TRUE, FALSE);
  EXPECT_TRUE(frame->m_wndToolBar.IsVisible());
  EXPECT_TRUE(frame->m_wndToolBar.IsWindowVisible());
}

// The frame's right-click menu hides a bar through Qt's toggle, which closes
// it, as a dock's close box does; floating, the tool bar is a window of its
// own. Each way the bar only hides: its buttons live through the next idle
// update and the View command (or ShowControlBar) shows it again.
TEST_F(ControlBars, BarsClosedByQtOnlyHideAndShowAgainFromTheViewMenu) {
  app.m_pMainWnd = frame;
  frame->m_redEnabled = true;
  const auto hideFromMenu = [&](QWidget* bar) {
    // createPopupMenu hands ownership of the menu to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(frame->MainWindow()->createPopupMenu());
    ASSERT_NE(menu, nullptr);
    QAction* toggle = nullptr;
    // Toggles are matched by title and must be checked, meaning the bar is showing; triggering an
    // unchecked one would show the bar instead of hiding it.
    for (QAction* action : menu->actions())
      if (action->isCheckable() && action->isChecked() && action->text() == bar->windowTitle()) toggle = action;
    ASSERT_NE(toggle, nullptr) << "the menu names the bar \"" << bar->windowTitle().toStdString() << "\"";
    toggle->trigger();
  };
  QToolBar* toolBar = qobject_cast<QToolBar*>(frame->m_wndToolBar.DockWidget());
  ASSERT_NE(toolBar, nullptr);
  // The menu lookup goes by window title, so the tool bar needs one that tells it from the other
  // entries.
  toolBar->setWindowTitle("Colours");
  auto* dock = qobject_cast<QDockWidget*>(frame->m_wndTreeBar.DockWidget());
  ASSERT_NE(dock, nullptr);
  // Way 0 hides the docked tool bar from the menu, 1 closes it directly, 2 hides the tree bar from
  // the menu and 3 hides the tool bar from the menu while it floats.
  for (int way = 0; way < 4; ++way) {
    SCOPED_TRACE(way);
    // The cast gives both branches a common type; the two bar classes don't convert to each other.
    CControlBar& bar = way == 2 ? static_cast<CControlBar&>(frame->m_wndTreeBar) : frame->m_wndToolBar;
    if (way == 3) {
      toolBar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);  // floating, as after the user's drag
      // Changing window flags hides a widget in Qt, so it has to be shown again before it can be
      // hidden by the menu.
      toolBar->show();
      ASSERT_TRUE(toolBar->isWindow());
    }
    if (way == 0 || way == 3) hideFromMenu(toolBar);
    if (way == 1) toolBar->close();  // a close from the window system or Qt
    if (way == 2) hideFromMenu(dock);
    QApplication::processEvents();
    // processEvents doesn't run deferred deletions here, so they are flushed by hand. A bar that
    // deleted itself on closing would then be gone before the IsWindow check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(bar.IsWindow()) << "hidden, not destroyed";
    EXPECT_FALSE(bar.IsVisible());
    app.OnIdle(0);  // the bars' update handlers run
    // ID_VIEW_TOOLBAR speaks for the tool bar alone, so the tree bar is brought back through
    // ShowControlBar.
    if (way == 2) frame->ShowControlBar(&bar, TRUE, FALSE);
    else frame->OnCmdMsg(ID_VIEW_TOOLBAR, int(CN_COMMAND), nullptr, nullptr);
    EXPECT_TRUE(bar.IsVisible());
  }
  ASSERT_NE(Button(0), nullptr);
  EXPECT_TRUE(Button(0)->isEnabled());
  Button(0)->trigger();
  EXPECT_EQ(frame->handled, std::vector<std::string>{"red"});
  app.m_pMainWnd = nullptr;
}

TEST_F(ControlBars, DockingBarDocksFloatsAndFillsWithItsChild) {
  CSizingControlBar& bar = frame->m_wndTreeBar;
  EXPECT_EQ(bar.GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
  EXPECT_TRUE(bar.IsVertDocked());
  EXPECT_FALSE(bar.IsFloating());
  QApplication::processEvents();
  CRect client, tree;
  bar.GetClientRect(&client);
  frame->m_wndTree.GetClientRect(&tree);
  EXPECT_FALSE(client.IsRectEmpty());
  // The child was created with an empty rectangle, so equal sizes prove that the bar laid it out.
  EXPECT_EQ(tree.Size(), client.Size()) << "the only child fills the bar";
  EXPECT_EQ(frame->m_wndTree.GetParentFrame(), frame);

  frame->FloatControlBar(&bar, CPoint(100, 120));
  EXPECT_TRUE(bar.IsFloating());
  EXPECT_EQ(bar.GetDockBarID(), AFX_IDW_DOCKBAR_FLOAT);
  frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_TRUE(bar.IsHorzDocked());
}

TEST_F(ControlBars, BarStateSurvivesInTheProfile) {
  CSizingControlBar& bar = frame->m_wndTreeBar;
  frame->MainWindow()->resizeDocks({static_cast<QDockWidget*>(bar.DockWidget())}, {260}, Qt::Horizontal);
  QApplication::processEvents();
  // Qt may miss the requested 260 by a pixel or two, so the width really reached is kept as the
  // value to compare after the restore.
  int width = bar.DockWidget()->width();
  EXPECT_NEAR(width, 260, 2);
  frame->DockControlBar(&frame->m_wndToolBar, AFX_IDW_DOCKBAR_RIGHT);
  frame->ShowControlBar(&frame->m_wndStatusBar, FALSE, FALSE);
  CSizingControlBar::GlobalSaveState(frame, "Bars");
  frame->SaveBarState("Bars");
  // The tree bar's sizes go to a section of their own, the given name followed by -SCBar- and 150.
  EXPECT_EQ(app.GetProfileInt("Bars-SCBar-150", "VertWidth", 0), UINT(width));

  delete frame;
  frame = MakeFrame();
  // A new frame starts with default sizes and places. Sizes are loaded first and the docking state
  // second, in the order they were saved.
  CSizingControlBar::GlobalLoadState(frame, "Bars");
  frame->LoadBarState("Bars");
  QApplication::processEvents();
  EXPECT_EQ(frame->m_wndTreeBar.GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(frame->m_wndTreeBar.DockWidget()->width(), width);
  EXPECT_EQ(frame->m_wndToolBar.GetDockBarID(), AFX_IDW_DOCKBAR_RIGHT);
  EXPECT_FALSE(frame->m_wndStatusBar.IsVisible());
  EXPECT_TRUE(frame->m_wndTreeBar.IsVisible());
}

TEST_F(ControlBars, DamagedBarStateIsIgnored) {
  // Another program's bars, a dock bar id that names no edge, sizes out of range.
  app.WriteProfileInt("Bad-Bar0", "BarID", 4711);
  // The entry belongs to a bar id the frame doesn't have, so its request to hide must not reach
  // the tool bar or the tree bar.
  app.WriteProfileInt("Bad-Bar0", "Visible", 0);
  app.WriteProfileInt("Bad-Bar2", "BarID", IDW_TREE_BAR);
  app.WriteProfileInt("Bad-Bar2", "DockBar", 12345);
  app.WriteProfileInt("Bad-SCBar-150", "VertWidth", -5);
  // This height is plausible by itself, but it comes with a width of -5, and the test expects the
  // size to stay exactly as it was.
  app.WriteProfileInt("Bad-SCBar-150", "VertHeight", 300);
  CSize before = frame->m_wndTreeBar.GetVertSize();
  CSizingControlBar::GlobalLoadState(frame, "Bad");
  frame->LoadBarState("Bad");
  EXPECT_TRUE(frame->m_wndToolBar.IsVisible());
  EXPECT_EQ(frame->m_wndTreeBar.GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(frame->m_wndTreeBar.GetVertSize(), before);
}

namespace {
// The older build's bar lays out its own children when told its size.
class CProbeBar : public CMRCSizeControlBar {
 public:
  CProbeBar() : CMRCSizeControlBar(4) {}
  std::vector<CSize> sizes;
  // Records what the bar reports, so the test can compare the last entry with the client area.
  void OnBarResized(int cx, int cy) override { sizes.emplace_back(cx, cy); }
};
}  // namespace

TEST_F(ControlBars, OlderBuildBarReportsItsNewSize) {
  // A local of the test body, so it is destroyed before TearDown deletes the frame it is docked
  // in.
  CProbeBar bar;
  ASSERT_TRUE(bar.Create("Tree Bar", WS_CHILD | WS_VISIBLE | CBRS_LEFT, RECT{0, 0, 260, 300}, frame, 26600));
  frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_RIGHT);
  QApplication::processEvents();
  // Fatal on purpose: calling back() on an empty vector would be undefined.
  ASSERT_FALSE(bar.sizes.empty());
  CRect client;
  bar.GetClientRect(&client);
  EXPECT_EQ(bar.sizes.back(), client.Size());
  EXPECT_FALSE(bar.IsFloating());
}

TEST_F(ControlBars, ScreenshotOfTheFrameWithItsBars) {
  std::string path = hmi::test::SaveArtifact(hmi::test::GrabWindow(*frame), "sample_bars");
  // Loading the image again from the returned path proves that a readable picture was written.
  EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
}

TEST(StatusBars, AFrameKeepsTwoStatusBarsWithTheirPanes) {
  CFrameWnd frame;
  ASSERT_TRUE(frame.Create(nullptr, "two bars"));
  // There is no status bar to show the text yet; the call just has to get through without one.
  frame.SetMessageText("before any bar");
  CStatusBar first, second;
  static const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR};
  ASSERT_TRUE(first.Create(&frame) && first.SetIndicators(panes, 2));
  ASSERT_TRUE(second.Create(&frame) && second.SetIndicators(panes, 2));
  first.SetPaneText(1, "Bytes:12");
  second.SetPaneText(0, "*** Please Update BootRom ***");
  EXPECT_EQ(first.GetPaneText(1), "Bytes:12");
  EXPECT_EQ(second.GetPaneText(0), "*** Please Update BootRom ***");
  EXPECT_GT(first.CalcFixedLayout(TRUE, TRUE).cy, 0);
  EXPECT_GT(second.CalcFixedLayout(TRUE, TRUE).cy, 0);
  // The second bar's row is no tool bar the frame's bar menu could hide.
  std::unique_ptr<QMenu> barMenu(frame.MainWindow()->createPopupMenu());
  // Qt returns a null menu when it has nothing to list, which is as good as a menu without visible
  // entries.
  for (QAction* action : barMenu ? barMenu->actions() : QList<QAction*>()) EXPECT_FALSE(action->isVisible());
  EXPECT_EQ(second.DockWidget()->contextMenuPolicy(), Qt::PreventContextMenu);
  frame.ShowControlBar(&second, FALSE, FALSE);
  EXPECT_FALSE(second.IsVisible());
  EXPECT_TRUE(first.IsVisible());
}

// Panes stand from the left at their widths; in a window narrower than
// they are, the panes at the far end are cut off and the window keeps its
// width. A stretching first pane takes what is over, and the frame's message
// shows in its place while the other panes stay where they are.
TEST(StatusBars, PanesKeepTheirWidthsFromTheLeftAndTheFarEndIsCut) {
  CFrameWnd frame;
  ASSERT_TRUE(frame.Create(nullptr, "panes"));
  frame.MainWindow()->setCentralWidget(new QWidget);
  CStatusBar first, second;
  static const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
  ASSERT_TRUE(first.Create(&frame) && first.SetIndicators(panes, 3));
  ASSERT_TRUE(second.Create(&frame) && second.SetIndicators(panes, 4));
  const int widths[] = {282, 360, 70, 70};
  // The first two panes need 282 + 360 = 642 pixels, one more than the window's 641, so pane 1 is
  // cut and panes 2 and 3 lie wholly outside.
  for (int i = 0; i < 4; ++i) second.SetPaneInfo(i, ID_SEPARATOR, SBPS_NORMAL, widths[i]);
  first.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 60);
  first.SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, 40);
  second.SetPaneText(0, "BootRom B1.5 Or Later Required");
  frame.MoveWindow(0, 0, 641, 400);
  frame.ShowWindow(SW_SHOW);
  QApplication::processEvents();
  EXPECT_EQ(frame.MainWindow()->width(), 641) << "the panes do not widen the window";
  // Returns the x of the pane's label within the bar, and the width that GetPaneInfo reports
  // rather than the label's. The labels are expected in pane order.
  const auto place = [](CStatusBar& bar, int index) {
    UINT id = 0, style = 0;
    int width = 0;
    bar.GetPaneInfo(index, id, style, width);
    QWidget* pane = bar.GetQWidget()->findChildren<QLabel*>()[index];
    return std::pair<int, int>(pane->mapTo(bar.GetQWidget(), QPoint(0, 0)).x(), width);
  };
  const int barWidth = second.GetQWidget()->width();
  EXPECT_EQ(place(second, 0).second, 282);
  EXPECT_LT(place(second, 0).first, 10);
  EXPECT_EQ(place(second, 1).second, 360);
  EXPECT_GT(place(second, 1).first, 282);
  EXPECT_GT(place(second, 1).first + 360, barWidth) << "cut at the window's edge";
  EXPECT_GE(place(second, 2).first, barWidth) << "beyond the edge";
  // The first bar's stretching pane takes what the fixed ones leave.
  const auto [x2, width2] = place(first, 2);
  EXPECT_EQ(width2, 40);
  EXPECT_EQ(place(first, 1).second, 60);
  EXPECT_NEAR(x2 + width2, first.GetQWidget()->width(), 10) << "the last pane ends at the right";
  // Of about 641 pixels the fixed panes take 60 + 40, which leaves well over 400 for the
  // stretching one.
  EXPECT_GT(place(first, 0).second, 400);
  auto* bar = qobject_cast<QStatusBar*>(first.GetQWidget());
  ASSERT_NE(bar, nullptr);
  first.SetPaneText(0, "Ready");
  first.SetPaneText(2, "NUM");
  // Qt's temporary message hides normal status bar widgets but not permanent ones, so what stays
  // visible depends on how the panes were added.
  bar->showMessage("Saves the project");
  QApplication::processEvents();
  QList<QLabel*> labels = bar->findChildren<QLabel*>();
  EXPECT_FALSE(labels[0]->isVisible()) << "the message in the first pane's place";
  EXPECT_TRUE(labels[2]->isVisible());
  EXPECT_EQ(labels[2]->text(), "NUM");
  EXPECT_EQ(place(first, 2).first, x2) << "the other panes stay where they are";
  bar->clearMessage();
  QApplication::processEvents();
  EXPECT_TRUE(labels[0]->isVisible());
  EXPECT_EQ(labels[0]->text(), "Ready");
}

TEST_F(ControlBars, BarOrderOnAnEdgeAndTheWindowPlaceSurvive) {
  // Both frames get the second bar through this helper, with the same id 151, so that state saved
  // from one can be matched to the bar in the other.
  auto addSecond = [](CBarFrame* f) {
    auto bar = std::make_unique<CSizingControlBarCF>();
    EXPECT_TRUE(bar->Create("Second", f, 151));
    bar->EnableDocking(CBRS_ALIGN_ANY);
    f->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_LEFT);
    QApplication::processEvents();
    return bar;
  };
  auto second = addSecond(frame);
  auto* tree = static_cast<QDockWidget*>(frame->m_wndTreeBar.DockWidget());
  auto* other = static_cast<QDockWidget*>(second->DockWidget());
  // The user puts the second bar above the tree bar, and moves and sizes the window.
  frame->MainWindow()->splitDockWidget(other, tree, Qt::Vertical);
  frame->MoveWindow(20, 30, 700, 500);
  QApplication::processEvents();
  ASSERT_LT(other->y(), tree->y());
  // Copies of the rectangles, because both dock widgets are gone by the time they are compared.
  const QRect treePlace = tree->geometry(), otherPlace = other->geometry();
  frame->SaveBarState("Order");

  // The bar goes before the frame that hosts it, here and at the end of the test.
  second.reset();
  delete frame;
  frame = MakeFrame();
  second = addSecond(frame);
  tree = static_cast<QDockWidget*>(frame->m_wndTreeBar.DockWidget());
  other = static_cast<QDockWidget*>(second->DockWidget());
  // Without this check the comparisons after loading could pass even if LoadBarState did nothing.
  EXPECT_NE(other->geometry(), otherPlace) << "a new frame starts in the program's order";
  frame->LoadBarState("Order");
  QApplication::processEvents();
  // MakeFrame sizes the window to 800 by 600, so 700 by 500 can only have come from the saved
  // state.
  EXPECT_EQ(frame->MainWindow()->size(), QSize(700, 500));
  EXPECT_LT(other->y(), tree->y());
  EXPECT_EQ(other->pos(), otherPlace.topLeft());
  EXPECT_NEAR(other->height(), otherPlace.height(), 2);
  EXPECT_NEAR(tree->y(), treePlace.y(), 2);
  second.reset();
}
