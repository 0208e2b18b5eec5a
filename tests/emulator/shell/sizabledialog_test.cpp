// The resizable dialog base on a small template: the gripper stays in the
// corner, the window never gets smaller than its layout, and a tree without
// a bounded width lets the window grow.
#include <gtest/gtest.h>

#include <QWidget>

#include "emulator/shell/sizabledialog.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;

constexpr UINT IDD_SIZABLE_SAMPLE = 9701;
constexpr int IDC_LIST = 1001;
constexpr int IDC_GO = 1002;
constexpr int IDC_NOTE = 1003;

const hmi::ui::DlgItem kItems[] = {
    {CtlKind::ListBox, IDC_LIST, nullptr, 7, 7, 120, 80, WS_TABSTOP | WS_BORDER},
    {CtlKind::Button, IDC_GO, "Go", 133, 7, 50, 14, WS_TABSTOP},
    {CtlKind::Static, IDC_NOTE, "Note", 7, 92, 120, 8, 0},
};
// As a static object it is constructed before the tests run, so the template is registered under
// its id by the time Create asks for it.
const hmi::ui::DialogTemplateRegistration kSizable("IDD_SIZABLE_SAMPLE", IDD_SIZABLE_SAMPLE, "Sizable", 190, 110,
                                                   kItems);

// A list beside a fixed button, a note below.
class SampleDialog : public CSizableDialog {
 public:
  SampleDialog() : CSizableDialog(IDD_SIZABLE_SAMPLE) {}
  // Builds a column that holds a row (list and button) with the note below. Each group is moved
  // into its parent, and the column into the dialog's layout, so the local pointers are empty
  // afterwards.
  BOOL OnInitDialog() override {
    CSizableDialog::OnInitDialog();
    auto column = NewGroup(1);
    auto row = NewGroup(0);
    // Without flags the list takes up the spare room in both directions but never goes below 100
    // by 60.
    row->AddControl(IDC_LIST, 0, 0, 0, 100, 60);
    row->AddControl(IDC_GO, kLayoutFixedWidth | kLayoutFixedHeight | kLayoutAlignTop, 0, 0, -1, -1);
    column->AddGroup(std::move(row), 0, 0);
    column->AddControl(IDC_NOTE, kLayoutFixedHeight, 0, 0, 50, -1);
    SetLayoutRoot(std::move(column));
    return TRUE;
  }
  QWidget* Item(int nID) const { return GetDlgItem(nID)->GetQWidget(); }
};

TEST(SizableDialog, ResizingKeepsTheGripperInTheCornerAndTheLayoutWithinItsMinimum) {
  SampleDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_SIZABLE_SAMPLE));
  QWidget* w = dlg.GetQWidget();
  ASSERT_NE(dlg.Gripper(), nullptr);

  w->resize(600, 400);
  EXPECT_EQ(w->size(), QSize(600, 400)) << "no maximum: every width is flexible";
  // QRect::bottomRight is the last pixel inside, hence 599 and 399 for a 600 by 400 window.
  EXPECT_EQ(dlg.Gripper()->geometry().bottomRight(), QPoint(599, 399));
  QWidget* list = dlg.Item(IDC_LIST);
  QWidget* go = dlg.Item(IDC_GO);
  QWidget* note = dlg.Item(IDC_NOTE);
  EXPECT_EQ(list->x(), 5);
  EXPECT_EQ(list->y(), 5);
  EXPECT_EQ(go->x() + go->width(), 595);
  // The 10 is the margin of 5 on either side and the other 5 the gap between list and button; the
  // list gets the rest.
  EXPECT_EQ(list->width(), 600 - 10 - 5 - go->width());
  // The note sits above the gripper's band.
  EXPECT_LE(note->y() + note->height(), 400 - dlg.Gripper()->height());

  LayoutTrackSizes track = dlg.GetMinMaxInfo();
  EXPECT_EQ(track.maxWidth, -1);
  // List minimum, gap, button and both margins. The note's minimum of 50 is smaller than the
  // row's, so the row decides.
  EXPECT_EQ(w->minimumWidth(), 100 + 5 + go->width() + 10);
  // Far below the minimum on purpose: the widget's minimum size stops the resize, and the layout
  // and gripper follow the size really reached.
  w->resize(20, 20);
  EXPECT_EQ(w->width(), w->minimumWidth());
  EXPECT_EQ(w->height(), w->minimumHeight());
  EXPECT_GE(list->width(), 100);
  EXPECT_EQ(dlg.Gripper()->geometry().bottomRight(), QPoint(w->width() - 1, w->height() - 1));

  EXPECT_TRUE(dlg.DestroyWindow());
  // Destroying the window also drops the layout tree, though the dialog object is still alive.
  EXPECT_EQ(dlg.Layout().Root(), nullptr);
}

TEST(SizableDialog, AZeroSizeLaysNothingOut) {
  SampleDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_SIZABLE_SAMPLE));
  QWidget* list = dlg.Item(IDC_LIST);
  const QRect before = list->geometry();
  // Calls the handler directly with width and height 0 while the widget keeps its size, so any
  // change in the list's geometry would come from the layout.
  dlg.OnSize(0, 0, 0);
  EXPECT_EQ(list->geometry(), before);
  dlg.DestroyWindow();
}

}  // namespace
