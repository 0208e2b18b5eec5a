// The address viewer's list kit: the report list's drawing, fitting,
// sorting and layout strings, the sort header, the text progress bar and
// the image strip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QImage>

#include "addrview/imagestrip.h"
#include "addrview/reportlistctrl.h"
#include "addrview/sortheaderctrl.h"
#include "addrview/textprogressctrl.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/picture.h"
#include "platform/test/uiinput.h"
#include "platform/ui/winapp.h"

namespace {

constexpr UINT kStripPicture = 7700;
// Two 4 x 4 images: a blue one with a green (transparent) corner, a black one.
const char* const kStrip[] = {
    "8 4 3 1", "g c #00FF00", "b c #0000FF", "k c #000000",
    "gbbbkkkk", "bbbbkkkk", "bbbbkkkk", "bbbbkkkk",
};
// Registered during static initialization, so LoadBitmap can find the picture by its number in any
// test. The picture is XPM text: 8 by 4 pixels, 3 colours, 1 character per pixel.
const hmi::gdi::PictureRegistration kStripRegistration(kStripPicture, kStrip);

// The report list with its protected parts in reach and the cells it drew.
class ProbeList : public CReportListCtrl {
 public:
  ProbeList() : CReportListCtrl(4) {}
  using CReportListCtrl::ContentRect;
  using CReportListCtrl::FitText;
  // Notes the rectangle and then lets the real list draw, so a test can check positions and pixels
  // from the same pass.
  void DrawCell(CDC* pDC, const CRect& cell, int format, int row, int column) override {
    cells.push_back(cell);
    CReportListCtrl::DrawCell(pDC, cell, format, row, column);
  }
  // Holds one entry per cell drawn, in drawing order. Ordinary repaints add to it as well, so
  // DrawRow0 empties it before its own pass, after which the index equals the column.
  std::vector<CRect> cells;
};

// Hosts a real report list with three columns, aligned left, right and centred, so that the tests
// can draw it, click its header and read back its texts.
class ListKit : public ::testing::Test {
 protected:
  void SetUp() override {
    // The control number 1001 given to the list below is 0x3E9, which is where the "000003E9" in
    // the profile keys of the layout test comes from.
    ASSERT_TRUE(host.Create(nullptr, "host", WS_VISIBLE, RECT{0, 0, 520, 420}, nullptr, 1));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, RECT{0, 0, 500, 400}, &host, 1001));
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "Kind", LVCFMT_RIGHT, 60);
    list.InsertColumn(2, "Max", LVCFMT_CENTER, 50);
    QApplication::processEvents();
  }
  // The item data is the row number at insertion plus 100, so it is never 0 and a sort that lost
  // it would show.
  void AddRow(const char* a, const char* b, const char* c) {
    const int row = list.InsertItem(list.GetItemCount(), a);
    list.SetItemText(row, 1, b);
    list.SetItemText(row, 2, c);
    list.SetItemData(row, DWORD_PTR(row + 100));
  }
  // A space follows each text, the last one too, so the expected strings end in a space.
  std::string Column(int c) {
    std::string out;
    for (int r = 0; r < list.GetItemCount(); ++r) out += std::string(list.GetItemText(r, c)) + " ";
    return out;
  }
  // Row 0 drawn into a picture as the list's row painter draws it.
  QImage DrawRow0() {
    // The row is drawn at its own place in the list rather than at 0, 0, so the recorded cells and
    // GetCellRect use the same coordinates as the picture's pixels.
    CRect bounds;
    list.GetItemRect(0, &bounds, LVIR_BOUNDS);
    QImage image(bounds.right + 4, bounds.bottom + 4, QImage::Format_RGB32);
    // Black is not the list's background, so a white pixel proves that the row painted there.
    image.fill(Qt::black);
    CDC dc(&image);
    DRAWITEMSTRUCT dis{ODT_LISTVIEW, 1001, 0, ODA_DRAWENTIRE, 0, &list, &dc, bounds, list.GetItemData(0)};
    list.cells.clear();
    list.DrawItem(&dis);
    return image;
  }
  // Sends a real mouse click to the middle of the header item, away from the dividers that resize
  // columns. A failed ASSERT here leaves only this helper; the calling test goes on.
  void ClickHeader(int column, UINT keys = 0) {
    CHeaderCtrl* header = list.GetHeaderCtrl();
    CRect rect;
    ASSERT_TRUE(header->GetItemRect(column, &rect));
    hmi::test::Click(*header, rect.CenterPoint(), hmi::test::Button::Left, keys);
  }

  // The order counts: members are destroyed from last to first, so the list goes before its parent
  // window, and the application object outlives both.
  CWinApp app{"ListKitTest"};
  CWnd host;
  ProbeList list;
};

}  // namespace

TEST_F(ListKit, GridAndPlainCellsHaveTheirFramesAndContentAreas) {
  AddRow("alpha", "bit", "9");
  list.SetDrawStyle(TRUE);
  QImage grid = DrawRow0();
  ASSERT_EQ(list.cells.size(), 3u);
  CRect first;
  ASSERT_TRUE(list.GetCellRect(0, 1, &first));
  // Column 1: content from 4 right of its left edge to 2 left of its right edge.
  EXPECT_EQ(list.cells[1].left, first.left + 4);
  EXPECT_EQ(list.cells[1].right, first.right - 2);
  // One pixel right of the cell's edge lies outside the content area, which starts at 4, so this
  // samples the grey frame and not text.
  EXPECT_EQ(grid.pixel(first.left + 1, first.top + first.Height() / 2), qRgb(128, 128, 128));
  hmi::test::SaveArtifact(grid, "reportlist_grid_row");

  list.SetDrawStyle(FALSE);
  QImage plain = DrawRow0();
  // Without the grid the content area is narrower: 7 from the left and 3 from the right, against 4
  // and 2 with it.
  EXPECT_EQ(list.cells[1].left, first.left + 7);
  EXPECT_EQ(list.cells[1].right, first.right - 3);
  EXPECT_EQ(plain.pixel(first.left + 1, first.top + first.Height() / 2), qRgb(255, 255, 255));
}

TEST_F(ListKit, LongTextsEndInDotsAndAreLeftAligned) {
  QImage image(200, 20, QImage::Format_RGB32);
  CDC dc(&image);
  const CString text = "ABCDEFGH";
  // The exact width of three letters and the dots, plus the 2 pixels that FitText needs beside the
  // text. Measuring with the same device context keeps the test independent of the font.
  const int three = dc.GetTextExtent(CString("ABC...")).cx + 2;
  struct Case {
    CString text;
    int width;
    const char* shown;
    BOOL whole;
  };
  // At width 1 nothing fits, yet the results differ: a longer text loses all its letters and
  // leaves the dots, while a single letter is kept in front of them.
  const Case cases[] = {
      {text, dc.GetTextExtent(text).cx + 2, "ABCDEFGH", TRUE},
      {text, three, "ABC...", FALSE},
      {text, 1, "...", FALSE},
      {"W", 1, "W...", FALSE},
  };
  for (const Case& c : cases) {
    // Neither TRUE nor FALSE, so a call that leaves the flag untouched fails in both kinds of
    // case.
    BOOL whole = -1;
    EXPECT_EQ(ProbeList::FitText(&dc, c.text, c.width, &whole), c.shown) << c.width;
    EXPECT_EQ(whole, c.whole);
  }
  // A shortened text in a right-aligned column starts at the cell's left.
  AddRow("x", "a much longer text than fits", "");
  QImage row = DrawRow0();
  const CRect cell = list.cells[1];
  // Column 1 is right-aligned, so ink within the first few pixels shows that the shortened text
  // changed its alignment. One pixel that is not white is enough.
  bool inkNearLeft = false;
  for (int x = cell.left + 2; x < cell.left + 8; ++x)
    for (int y = cell.top; y < cell.bottom; ++y) inkNearLeft |= row.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_TRUE(inkNearLeft);
}

TEST_F(ListKit, ColumnClicksCycleAndCtrlAddsSortKeys) {
  AddRow("b", "2", "x");
  AddRow("a", "2", "y");
  AddRow("c", "1", "x");
  list.EnableSortHeader(TRUE);
  CSortHeaderCtrl& header = list.SortHeader();
  // Starting at -1 shows whether GetSortColumn filled the value in. It then gives 1 for ascending
  // and 0 for descending.
  int direction = -1;
  int priority = -1;
  ClickHeader(0);
  EXPECT_TRUE(header.GetSortColumn(0, &direction, &priority));
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(Column(0), "a b c ");
  ClickHeader(0);
  header.GetSortColumn(0, &direction, &priority);
  EXPECT_EQ(direction, 0);
  EXPECT_EQ(Column(0), "c b a ");
  // The third click on the same column takes it out of the sort. GetSortColumn then returns FALSE,
  // and it accepts null for values the caller does not want.
  ClickHeader(0);
  EXPECT_FALSE(header.GetSortColumn(0, nullptr, nullptr));
  EXPECT_EQ(Column(0), "c b a ") << "removing the last key leaves the order";

  // Column 2 ascending, then Ctrl adds column 1 and column 0.
  ClickHeader(2);
  ClickHeader(1, MK_CONTROL);
  ClickHeader(0, MK_CONTROL);
  EXPECT_EQ(header.GetSortedCount(), 3);
  EXPECT_EQ(Column(0), "c b a ");  // x: c(1) before b(2); y: a
  // The layout string lists the columns by priority, the strongest first; a D after the number
  // marks descending order.
  EXPECT_EQ(list.SortLayout(), "2,1,0");
  // Ctrl on a column that is already a key turns its direction and keeps its priority. Among the
  // "x" rows, b with 2 now comes before c with 1.
  ClickHeader(1, MK_CONTROL);
  EXPECT_EQ(list.SortLayout(), "2,1D,0");
  EXPECT_EQ(Column(0), "b c a ");
  // Without Ctrl an unsorted column replaces every key.
  header.RemoveSortColumn(2);
  EXPECT_EQ(list.SortLayout(), "1D,0");
  ClickHeader(2);
  EXPECT_EQ(list.SortLayout(), "2");
  // Item data comes back after every sort.
  for (int r = 0; r < list.GetItemCount(); ++r) EXPECT_GE(list.GetItemData(r), 100u);
}

TEST_F(ListKit, SortHeaderPrioritiesCloseUp) {
  list.InsertColumn(3, "D", LVCFMT_LEFT, 40);
  list.InsertColumn(4, "E", LVCFMT_LEFT, 40);
  list.InsertColumn(5, "F", LVCFMT_LEFT, 40);
  list.EnableSortHeader(TRUE);
  CSortHeaderCtrl& header = list.SortHeader();
  // Each call appends a key with the next priority: column 3 gets 1, column 1 gets 2 and column 5
  // gets 3.
  header.SetSortColumn(3, 1);
  header.SetSortColumn(1, 0);
  header.SetSortColumn(5, 1);
  int direction = 0;
  int column = 0;
  int priority = 0;
  ASSERT_TRUE(header.FindByPriority(3, &direction, &column));
  EXPECT_EQ(column, 5);
  // Removing the middle key moves column 5 from priority 3 to 2 and leaves column 3 at 1. A second
  // removal finds nothing and returns FALSE.
  EXPECT_TRUE(header.RemoveSortColumn(1));
  EXPECT_FALSE(header.RemoveSortColumn(1));
  header.GetSortColumn(3, &direction, &priority);
  EXPECT_EQ(priority, 1);
  header.GetSortColumn(5, &direction, &priority);
  EXPECT_EQ(priority, 2);
  EXPECT_EQ(header.GetSortedCount(), 2);
  HDITEM item;
  item.mask = HDI_FORMAT;
  header.GetItem(5, &item);
  // The owner-draw flag follows the sort state. A sorted column needs it for its arrow to be
  // drawn, and it has to be gone once the column leaves the sort.
  EXPECT_TRUE(item.fmt & HDF_OWNERDRAW);
  header.GetItem(1, &item);
  EXPECT_FALSE(item.fmt & HDF_OWNERDRAW);
  header.ClearSort(TRUE);
  EXPECT_EQ(header.GetSortedCount(), 0);
  header.GetItem(5, &item);
  EXPECT_FALSE(item.fmt & HDF_OWNERDRAW);
}

TEST_F(ListKit, SortHeaderDrawsArrowsAndPriorityBars) {
  list.EnableSortHeader(TRUE);
  CSortHeaderCtrl& header = list.SortHeader();
  // Paints one header item onto a white picture 2 pixels larger than the item, without going
  // through the window.
  auto draw = [&](int column, RECT rect) {
    QImage image(rect.right + 2, rect.bottom + 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    DRAWITEMSTRUCT dis{ODT_HEADER, 0, UINT(column), ODA_DRAWENTIRE, 0, &header, &dc, rect, 0};
    header.DrawItem(&dis);
    return image;
  };
  auto count = [](const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  };
  header.SetSortColumn(0, 1);
  const RECT wide{0, 0, 120, 30};
  const QImage one = draw(0, wide);
  EXPECT_GT(count(one, qRgb(0xA0, 0xA0, 0xA0)), 0) << "the arrow's shadow";
  header.SetSortColumn(1, 0);
  const QImage two = draw(1, wide);
  hmi::test::SaveArtifact(two, "sortheader_second");
  // Below the arrow: two black bars of 1 x 4 for priority 2 (the text is grey-free black too,
  // so only the band under the square is counted).
  const int d = 30 * 4 / 10;
  QImage band = two.copy(0, (30 - d) / 2 + d - 1, 120, 6);
  int bars = 0;
  // Starts at the middle to keep clear of the caption on the left. Each bar is 1 pixel wide, so
  // the number of black pixels in this row is the number of bars.
  for (int x = 60; x < 120; ++x) bars += band.pixel(x, 2) == qRgb(0, 0, 0);
  EXPECT_EQ(bars, 2);
  // Too narrow for any text: neither text nor arrow.
  const QImage narrow = draw(1, RECT{0, 0, 10, 30});
  EXPECT_EQ(count(narrow, qRgb(255, 255, 255)), narrow.width() * narrow.height());
}

TEST_F(ListKit, LongMultiKeySortShowsTheCentredBar) {
  list.EnableSortHeader(TRUE);
  // The two sides of the limit: 255 rows sort without progress and leave -1, while 256 rows report
  // up to 100.
  for (int rows : {255, 256}) {
    list.DeleteAllItems();
    // The first column repeats after 7 rows, so the sort has to consult the second key, whose
    // values all differ.
    for (int r = 0; r < rows; ++r) AddRow(std::to_string(r % 7).c_str(), std::to_string(rows - r).c_str(), "z");
    // Drops the keys of the previous round, so that column 0 is the first key again and column 1
    // the second.
    list.SortHeader().ClearSort(FALSE);
    list.SortHeader().SetSortColumn(0, 1);
    list.SortHeader().SetSortColumn(1, 1);
    list.SortItems();
    EXPECT_EQ(list.LastProgress(), rows > 255 ? 100 : -1) << rows;
    EXPECT_FALSE(list.ProgressBar().IsWindow());
    EXPECT_EQ(list.GetItemText(0, 0), "0");
  }
  // Any value below 100 used here brings up the bar, and 100 at the end destroys it again. That is
  // why the sorts above leave no window behind.
  list.SetProgress(42);
  ASSERT_TRUE(list.ProgressBar().IsWindow());
  CRect listRect;
  CRect bar;
  list.GetWindowRect(&listRect);
  list.ProgressBar().GetWindowRect(&bar);
  EXPECT_EQ(bar.Height(), 20);
  // For a list 500 wide this gives 375, and the left offset checked below is (500 - 375) / 2 = 62
  // in whole numbers.
  EXPECT_EQ(bar.Width(), 3 * listRect.Width() / 4);
  EXPECT_EQ(bar.left - listRect.left, (listRect.Width() - bar.Width()) / 2);
  EXPECT_TRUE(list.ProgressBar().ShowsText());
  // A position beyond 100 is no percentage, so the text is switched off.
  list.ProgressBar().SetPos(101);
  EXPECT_FALSE(list.ProgressBar().ShowsText());
  list.SetProgress(100);
  EXPECT_FALSE(list.ProgressBar().IsWindow());
}

TEST_F(ListKit, ProgressTextSitsInAFramedBox) {
  QImage image(200, 20, QImage::Format_RGB32);
  // Blue stands for the bar behind the text. A pixel that is still blue was not touched by the
  // box, which is how the last check finds the box's left limit.
  image.fill(qRgb(0, 0, 255));
  CDC dc(&image);
  CTextProgressCtrl::DrawPercent(&dc, RECT{0, 0, 200, 20}, 42);
  const CSize extent = dc.GetTextExtent(CString("42%"));
  const int x = (200 - extent.cx) / 2;
  const int y = (20 - extent.cy) / 2;
  EXPECT_EQ(image.pixel(x - 2, y + extent.cy / 2), qRgb(0, 0, 0)) << "the box's outline";
  EXPECT_EQ(image.pixel(x + extent.cx + 4, y + extent.cy / 2), qRgb(0xF0, 0xF0, 0xF0)) << "the box's face";
  EXPECT_EQ(image.pixel(x - 4, y + extent.cy / 2), qRgb(0, 0, 255));
}

TEST_F(ListKit, LayoutStringsGoToTheProfileWhenPersisting) {
  // Index 0 three times, because the remaining columns move down after each deletion.
  list.DeleteColumn(0);
  list.DeleteColumn(0);
  list.DeleteColumn(0);
  list.InsertColumn(0, "Max", LVCFMT_LEFT, 50);
  list.InsertColumn(1, "Min", LVCFMT_RIGHT, 50);
  // Each column is written as name, width and an alignment letter, in column order.
  EXPECT_EQ(list.ColumnLayout(), "Max:50:L,Min:50:R");
  EXPECT_EQ(list.SortLayout(), "") << "sorting disabled";
  // Persisting is still off, so this call must write nothing, and the default "none" comes back.
  list.SaveState();
  EXPECT_EQ(app.GetProfileString("ListControls", "Header:000003E9", "none"), "none");
  list.SetPersist(TRUE);
  list.EnableSortHeader(TRUE);
  list.SortHeader().SetSortColumn(1, 0);
  list.SortItems();
  EXPECT_EQ(app.GetProfileString("ListControls", "Header:000003E9"), "Max:50:L,Min:50:R");
  EXPECT_EQ(app.GetProfileString("ListControls", "Sort:000003E9"), "1D");
  // A column made wider is written again through the header's notification.
  list.SetColumnWidth(0, 70);
  // Lets the header's notification arrive before the profile is read.
  QApplication::processEvents();
  EXPECT_EQ(app.GetProfileString("ListControls", "Header:000003E9"), "Max:70:L,Min:50:R");
}

TEST_F(ListKit, ImageStripsDrawWithGreenLeftOut) {
  CImageStrip strip(4, 4);
  ASSERT_TRUE(strip.LoadBitmap(kStripPicture));
  EXPECT_EQ(strip.GetImageRect(1), CRect(4, 0, 8, 4));
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(qRgb(255, 0, 0));
  {
    // The inner block ends the device context before the picture's pixels are read.
    CDC dc(&image);
    // Draws image 0 at 2, 2 with a width of 3, so columns 2 to 4 are painted and column 5 keeps
    // the red although the image is 4 wide.
    strip.DrawTransparent(0, &dc, 2, 2, 3);
  }
  EXPECT_EQ(image.pixel(2, 2), qRgb(255, 0, 0)) << "green is transparent";
  EXPECT_EQ(image.pixel(3, 2), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(5, 3), qRgb(255, 0, 0)) << "clipped to the given width";

  // A column of images: "index:text" shows image index before the text.
  auto column = std::make_unique<CImageStrip>(4, 4);
  column->LoadBitmap(kStripPicture);
  // Ownership of the strip passes to the list, so the local pointer must not be used after this.
  list.SetColumnImages(0, std::move(column));
  AddRow("1:abc", "", "");
  QImage row = DrawRow0();
  const CRect cell = list.cells[0];
  // Image 1 is the black one, and it is centred in the cell's height. The row's own background is
  // white, so black here comes from the image.
  EXPECT_EQ(row.pixel(cell.left + 1, cell.top + (cell.Height() - 4) / 2 + 1), qRgb(0, 0, 0));
}
