// The controls that report scrolling, items and formats: driven by a script
// in a dialog, and by code, which must notify nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QListWidget>
#include <QTextEdit>

#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/edit.h"
#include "tests/platform/ui/controlsdialog.h"

using hmi::test::UiScript;
using Log = std::vector<std::string>;

namespace {
// An unchecked downcast: it holds because the scripts here are run against CControlsDlg objects.
CControlsDlg& Dlg(CDialog& d) { return static_cast<CControlsDlg&>(d); }

// The log entries after the first n.
Log Since(const CControlsDlg& d, std::size_t n) { return Log(d.m_log.begin() + long(n), d.m_log.end()); }

// Looks for a whole entry, not a part of one; used where the exact sequence of the log doesn't
// matter.
bool Has(const Log& log, const std::string& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); }

CString Text(CDialog& d, int id) {
  CString text;
  d.GetDlgItemText(id, text);
  return text;
}
}  // namespace

TEST(Controls, ScriptDrivesEachControlAsAUserAndOkExchangesThePositions) {
  UiScript ui;
  CControlsDlg dlg;
  std::size_t mark = 0;
  // Remembers the log's length, so the next block can compare just the entries made by the steps
  // in between.
  auto from = [&](CDialog& d) { mark = Dlg(d).m_log.size(); };
  // The steps are queued here and run once DoModal below has opened the dialog, which is why mark
  // and dlg are captured by reference.
  ui.Dialog("IDD_CONTROLS")
      .Then([&](CDialog& d) {
        // Filled by code: nothing but the owner's measuring has been reported.
        EXPECT_EQ(Dlg(d).m_log, Log{"measure colors"});
        EXPECT_EQ(Text(d, IDC_SPEED), "20");
        from(d);
      })
      .Spin(IDC_SPEED_SPIN, 2)
      .Then([&](CDialog& d) {
        // For each step the parent is asked first, with the old position and the change, and then
        // told the new one: 20 and +1 give 21. Code 4 is SB_THUMBPOSITION and 8 is SB_ENDSCROLL.
        EXPECT_EQ(Since(Dlg(d), mark), (Log{"delta 20 1", "V 9402 4 21", "V 9402 8 21", "delta 21 1", "V 9402 4 22",
                                            "V 9402 8 22"}));
        EXPECT_EQ(Text(d, IDC_SPEED), "22");
        from(d);
      })
      .Drag(IDC_LEVEL_SLIDER, 70)
      .Scroll(IDC_LEVEL_SLIDER, SB_LINEUP)
      .Then([&](CDialog& d) {
        // The drag sends SB_THUMBTRACK (5), SB_THUMBPOSITION (4) and SB_ENDSCROLL (8). The last
        // one carries position 0 while the level stays 70, so the level can't be taken from the
        // message's position in that case.
        EXPECT_EQ(Since(Dlg(d), mark), (Log{"H 9403 5 70", "level 70", "H 9403 4 70", "level 70", "H 9403 8 0",
                                            "level 70", "H 9403 0 0", "level 69", "H 9403 8 0", "level 69"}));
        from(d);
      })
      .Scroll(IDC_OFFSET_BAR, SB_PAGEDOWN)
      .Drag(IDC_OFFSET_BAR, 9)
      .Then([&](CDialog& d) {
        // Paging carries position 0 in its message; the drag reports 9 while tracking and on
        // release, then ends with 0 again.
        EXPECT_EQ(Since(Dlg(d), mark),
                  (Log{"V 9404 3 0", "V 9404 8 0", "V 9404 5 9", "V 9404 4 9", "V 9404 8 0"}));
        from(d);
      })
      .Choose(IDC_POINTS, 2)
      .DoubleClick(IDC_POINTS, "valve")
      .Then([&](CDialog& d) {
        // State 2 is LVIS_SELECTED. The old item loses its selection before the new one gains it,
        // and the double click selects item 1 before it is reported.
        EXPECT_EQ(Since(Dlg(d), mark), (Log{"item 0 2->0 data 100", "item 2 0->2 data 102", "item 2 2->0 data 102",
                                            "item 1 0->2 data 101", "point dblclk 1"}));
        from(d);
      })
      .Choose(IDC_TREE, "Line 2")
      .Then([&](CDialog& d) {
        // The question comes before the change and names both items, 11 and 2; the report
        // afterwards names the new one.
        EXPECT_EQ(Since(Dlg(d), mark), (Log{"tree changing 11->2", "tree changed 2"}));
        from(d);
      })
      .Type(IDC_NOTES, "pump on")
      .Choose(IDC_COLORS, 0)
      .Then([&](CDialog& d) {
        // Typing may log several entries, so the test looks for particular ones. The caret ends at
        // 7, the length of "pump on", which shows that the text replaced the old contents.
        Log log = Since(Dlg(d), mark);
        EXPECT_TRUE(Has(log, "notes change"));
        EXPECT_TRUE(Has(log, "notes sel 7-7"));
        EXPECT_EQ(log.back(), "color 0");
      })
      .Ok();
  // Closing with OK copies the controls into the members: 20 + 2 = 22 for the speed, 70 - 1 = 69
  // for the level and 9 for the offset.
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_speed, 22);
  EXPECT_EQ(dlg.m_level, 69);
  EXPECT_EQ(dlg.m_offset, 9);
}

TEST(Controls, ChangesMadeByCodeNotifyNothing) {
  struct Case {
    const char* what;
    std::function<void(CControlsDlg&)> change;
  } cases[] = {
      {"spin position", [](CControlsDlg& d) { static_cast<CSpinButtonCtrl*>(d.GetDlgItem(IDC_SPEED_SPIN))->SetPos(7); }},
      {"slider position and range",
       [](CControlsDlg& d) {
         auto* slider = static_cast<CSliderCtrl*>(d.GetDlgItem(IDC_LEVEL_SLIDER));
         slider->SetRange(0, 10);
         slider->SetPos(5);
       }},
      {"scroll bar", [](CControlsDlg& d) { static_cast<CScrollBar*>(d.GetDlgItem(IDC_OFFSET_BAR))->SetScrollPos(8); }},
      {"list selection and deletion",
       [](CControlsDlg& d) {
         d.m_points.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
         // Index -1 addresses all items, so this clears the selection made in the line above.
         d.m_points.SetItemState(-1, 0, LVIS_SELECTED);
         d.m_points.DeleteItem(0);
         d.m_points.InsertItem(0, "new");
         d.m_points.DeleteAllItems();
       }},
      {"tree selection, expansion and deletion",
       [](CControlsDlg& d) {
         HTREEITEM line = d.m_tree.GetRootItem();
         d.m_tree.SelectItem(d.m_tree.GetNextSiblingItem(line));
         d.m_tree.Expand(line, TVE_COLLAPSE);
         // The child sits under the line just collapsed, so selecting it also covers a selection
         // inside a closed branch.
         d.m_tree.SelectItem(d.m_tree.GetChildItem(line));
         d.m_tree.DeleteItem(line);  // takes the selected item with it
       }},
      {"rich edit selection and formats",
       [](CControlsDlg& d) {
         auto* notes = static_cast<CRichEditCtrl*>(d.GetDlgItem(IDC_NOTES));
         notes->SetSel(1, 3);
         CHARFORMAT cf;
         // The mask names the fields that count; the bold effect and the colour would be ignored
         // without their bits.
         cf.dwMask = CFM_BOLD | CFM_COLOR;
         cf.dwEffects = CFE_BOLD;
         cf.crTextColor = RGB(0, 0, 255);
         notes->SetSelectionCharFormat(cf);
         notes->SetSel(-1, 0);
       }},
      {"list box selection", [](CControlsDlg& d) { static_cast<CListBox*>(d.GetDlgItem(IDC_COLORS))->SetCurSel(0); }},
  };
  // A new dialog per case keeps one change from affecting the next, and the trace names the case
  // that failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiScript ui;
    CControlsDlg dlg;
    ui.Dialog("IDD_CONTROLS")
        .Then([&](CDialog& d) {
          // Counted inside the running dialog, because opening it already logs the measuring of
          // the colour list.
          std::size_t before = Dlg(d).m_log.size();
          c.change(Dlg(d));
          EXPECT_EQ(Since(Dlg(d), before), Log{});
        })
        .Cancel();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
}

TEST(Controls, TextChangedByCodeStillReportsAChangeOfTheRichEdit) {
  UiScript ui;
  CControlsDlg dlg;
  ui.Dialog("IDD_CONTROLS")
      .Then([](CDialog& d) {
        auto* notes = static_cast<CRichEditCtrl*>(d.GetDlgItem(IDC_NOTES));
        std::size_t before = Dlg(d).m_log.size();
        // Position 5 is the end of "start", and with nothing selected ReplaceSel inserts. The
        // single entry expected means that moving the selection stays silent while the text change
        // is reported.
        notes->SetSel(5, 5);
        notes->ReplaceSel(" now");
        EXPECT_EQ(Since(Dlg(d), before), Log{"notes change"});
        EXPECT_EQ(Text(d, IDC_NOTES), "start now");
      })
      .Cancel();
  dlg.DoModal();
}

TEST(Controls, ParentsRefuseSpinStepsAndTreeSelections) {
  UiScript ui;
  CControlsDlg dlg;
  dlg.m_refuseSpin = true;
  dlg.m_refuseTreeChange = true;
  std::size_t mark = 0;
  ui.Dialog("IDD_CONTROLS")
      .Then([&](CDialog& d) { mark = Dlg(d).m_log.size(); })
      .Spin(IDC_SPEED_SPIN, -1)
      .Choose(IDC_TREE, "Line 2")
      .Then([&](CDialog& d) {
        // The refused step ends with the release of the arrow only.
        EXPECT_EQ(Since(Dlg(d), mark), (Log{"delta 20 -1", "V 9402 8 20", "tree changing 11->2"}));
        EXPECT_EQ(Text(d, IDC_SPEED), "20");
        // Refusing in the changing notification leaves the old item selected, and no "tree
        // changed" entry follows.
        EXPECT_EQ(Dlg(d).m_tree.GetItemText(Dlg(d).m_tree.GetSelectedItem()), "Station A");
        // Spin steps are allowed from here on; the refusal of tree changes stays in force.
        Dlg(d).m_refuseSpin = false;
        mark = Dlg(d).m_log.size();
      })
      // The next step starts from what the user typed, and stops at the range's end.
      .Type(IDC_SPEED, "299")
      .Spin(IDC_SPEED_SPIN, 3)
      .Then([&](CDialog& d) {
        // Three steps from 299 would give 302, but the range ends at 300.
        EXPECT_EQ(Text(d, IDC_SPEED), "300");
        EXPECT_EQ(static_cast<CSpinButtonCtrl*>(d.GetDlgItem(IDC_SPEED_SPIN))->GetPos(), 300);
        EXPECT_TRUE(Has(Since(Dlg(d), mark), "delta 299 1"));
      })
      .Then([&](CDialog& d) {
        // The buddy's arrow keys step as the arrows do.
        hmi::test::KeyPress(*d.GetDlgItem(IDC_SPEED), Qt::Key_Down);
        // One step down from 300, which also sets the last valid position that the next check
        // relies on.
        EXPECT_EQ(Text(d, IDC_SPEED), "299");
      })
      .Type(IDC_SPEED, "abc")
      .Then([](CDialog& d) {
        // No number in the buddy: the last position with the error flag.
        EXPECT_EQ(static_cast<CSpinButtonCtrl*>(d.GetDlgItem(IDC_SPEED_SPIN))->GetPos(), 0x10000 | 299);
      })
      .Type(IDC_SPEED, "300")
      .Ok();
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_speed, 300);
}

TEST(Controls, ReflectedNotificationsStayWithTheControl) {
  UiScript ui;
  CControlsDlg dlg;
  ui.Dialog("IDD_CONTROLS")
      .DoubleClick(IDC_TREE, "Station B")
      .Then([](CDialog& d) {
        // The derived tree handles the double click itself and the parent's log shows nothing of
        // it, while the selection change still reaches the parent.
        EXPECT_EQ(Dlg(d).m_tree.m_doubleClicks, 1);
        EXPECT_FALSE(Has(Dlg(d).m_log, "tree dblclk"));
        EXPECT_TRUE(Has(Dlg(d).m_log, "tree changed 12"));
      })
      .Cancel();
  dlg.DoModal();
}

TEST(Controls, OwnerDrawnListsAskTheirOwnerForHeightsAndPictures) {
  UiScript ui;
  CControlsDlg dlg;
  ui.Dialog("IDD_CONTROLS")
      .Then([](CDialog& d) {
        CControlsDlg& dlg = Dlg(d);
        // Grabbing the window makes the lists paint, which fills the m_drawn records, so it has to
        // come before they are read.
        QImage shot = hmi::test::GrabWindow(d);
        hmi::test::SaveArtifact(shot, "controls_dialog.png");
        // The colour list: drawn by the dialog with the item data, item 1 selected.
        ASSERT_GE(dlg.m_drawn.size(), 2u);
        for (const DRAWITEMSTRUCT& dis : dlg.m_drawn) {
          EXPECT_EQ(dis.CtlType, ODT_LISTBOX);
          EXPECT_EQ(dis.CtlID, UINT(IDC_COLORS));
          EXPECT_EQ(dis.rcItem.bottom - dis.rcItem.top, 18);
          // The item data holds the colour itself, red for item 0 and green for item 1, so the
          // owner can draw without a lookup.
          EXPECT_EQ(dis.itemData, dis.itemID == 0 ? RGB(255, 0, 0) : RGB(0, 255, 0));
          EXPECT_EQ((dis.itemState & ODS_SELECTED) != 0, dis.itemID == 1);
        }
        // What the owner drew is what the list shows.
        const DRAWITEMSTRUCT& first = dlg.m_drawn.front();
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(IDC_COLORS)->GetQWidget());
        // The item rectangle is relative to the list's viewport and the screenshot to the dialog,
        // so the centre is mapped before the pixel is read.
        QPoint centre = list->viewport()->mapTo(d.GetQWidget(), QPoint((first.rcItem.left + first.rcItem.right) / 2,
                                                                        (first.rcItem.top + first.rcItem.bottom) / 2));
        EXPECT_EQ(shot.pixelColor(centre), first.itemID == 0 ? QColor(255, 0, 0) : QColor(0, 255, 0));
        // The swatches: measured and drawn by the derived list itself.
        EXPECT_EQ(dlg.m_swatches.GetItemHeight(0), 12);
        EXPECT_EQ(dlg.m_swatches.GetItemHeight(1), 30);
        EXPECT_EQ(dlg.m_swatches.GetItemData(1), DWORD_PTR(30));
        EXPECT_NE(std::find(dlg.m_swatches.m_drawn.begin(), dlg.m_swatches.m_drawn.end(), 1u),
                  dlg.m_swatches.m_drawn.end());
        // The colour list has two items but asks for a height once: one answer, 18, serves them
        // all. The swatches differ, with heights of 12 and 30.
        EXPECT_EQ(std::count(dlg.m_log.begin(), dlg.m_log.end(), "measure colors"), 1);
      })
      .Cancel();
  dlg.DoModal();
}
