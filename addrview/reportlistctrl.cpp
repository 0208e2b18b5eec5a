/*
 * Implements a report list that draws its own rows and sorts by one or more columns. DrawItem
 * paints a row and hands each cell to DrawCell, which adds images and shortens long text. Header
 * clicks change the sort columns held by the sort header; SortItems copies them into the engine's
 * keys and runs the list control's sort. During a sort each row's item data is replaced by a
 * pointer to a record of its texts and put back afterwards. Fonts and cell images are also looked
 * up by item data, so they follow their rows when the order changes.
 */
#include "addrview/reportlistctrl.h"

#include <QFont>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "addrview/listcolors.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/winapp.h"

using namespace hmi::adlon;

namespace {

constexpr int kTextMax = 259;  // cell texts are read up to this many characters
constexpr int kFitMargin = 2;
constexpr char kEllipsis[] = "...";

// Default order is by character codes, so "10" comes before "9". A column that needs numeric order
// must have its own function in m_compares.
int StrCompare(const char* left, const char* right) { return std::strcmp(left, right); }

// The one sort running (the list control's comparison takes no object).
const CListSortEngine* g_sorting = nullptr;
// Row count of the running sort, kept here because Progress needs it and the comparison is handed
// just two records.
int g_sortRows = 0;

// Both parameters are Record pointers, because SortOneKey has swapped them into the item data.
// Each record holds a single text, hence index 0.
int CALLBACK_OneKey(LPARAM left, LPARAM right, LPARAM) {
  auto* a = reinterpret_cast<const CListSortEngine::Record*>(left);
  auto* b = reinterpret_cast<const CListSortEngine::Record*>(right);
  const CListSortEngine::Key& key = g_sorting->m_keys.front();
  return g_sorting->CompareFor(key.column)(a->texts[0], b->texts[0]) * key.direction;
}

// Counts each comparison before making it. The const_cast is needed because Progress updates the
// engine's counters.
int CALLBACK_ManyKeys(LPARAM left, LPARAM right, LPARAM) {
  const_cast<CListSortEngine*>(g_sorting)->Progress(g_sortRows);
  return g_sorting->Compare(*reinterpret_cast<const CListSortEngine::Record*>(left),
                            *reinterpret_cast<const CListSortEngine::Record*>(right));
}

char AlignmentLetter(int format) {
  switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return 'R';
    case LVCFMT_CENTER: return 'C';
    default: return 'L';
  }
}

}  // namespace

// A column without an entry, or with a null one, falls back to StrCompare.
CellCompare CListSortEngine::CompareFor(UINT column) const {
  auto it = m_compares.find(int(column));
  return it != m_compares.end() && it->second ? it->second : StrCompare;
}

// Keys are tried in priority order and the first difference decides; texts[i] must belong to
// m_keys[i]. With a second key of direction -1, rows "A","1" and "A","2" tie on the first key,
// then the negative result for "1" against "2" turns positive and "2" comes first.
int CListSortEngine::Compare(const Record& left, const Record& right) const {
  for (std::size_t i = 0; i < m_keys.size(); ++i) {
    const int result = CompareFor(m_keys[i].column)(left.texts[i], right.texts[i]) * m_keys[i].direction;
    if (result != 0) return result;
  }
  return 0;
}

void CListSortEngine::Progress(int rowCount) {
  // Short lists sort without a bar, and m_owner is null while the sort header is off. The cap of
  // 99 below matters because SetProgress destroys the bar at 100, and the next comparison would
  // have to create it again.
  if (rowCount <= CReportListCtrl::kQuietSortRows || !m_owner) return;
  // The estimate can fall short: the bar stays below 100 until the sort ends.
  const int percent = int(std::min<long long>(m_estimate > 0 ? m_counted * 100 / m_estimate : 0, 99));
  // The bar repaints only when its figure changes.
  if (m_counted == 0 || percent != m_shown) m_owner->SetProgress(percent);
  m_shown = percent;
  ++m_counted;
}

BEGIN_MESSAGE_MAP(CReportListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
  ON_NOTIFY(HDN_ITEMCHANGEDA, 0, OnHeaderItemChanged)
  ON_NOTIFY(HDN_ITEMCHANGEDW, 0, OnHeaderItemChanged)
END_MESSAGE_MAP()

CReportListCtrl::CReportListCtrl(int extraRowHeight) : m_extraHeight(extraRowHeight) {}

CReportListCtrl::~CReportListCtrl() {
  if (m_progress.IsWindow()) m_progress.DestroyWindow();
  // The header goes back to its own object before the sort header ends.
  if (m_sortEnabled && m_ownHeader && m_ownHeader->IsWindow()) m_ownHeader->Bind(*m_ownHeader);
}

// The set-up has to follow the base call, because it changes the style and reads the header and
// font of an existing window.
BOOL CReportListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CListCtrl::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
  PreSubclassWindow();
  return TRUE;
}

void CReportListCtrl::PreSubclassWindow() {
  // The owner-draw style is what makes the control ask for MeasureItem and DrawItem; the type bits
  // are cleared first so that report view replaces any other view.
  ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_OWNERDRAWFIXED);
  m_ownHeader = GetHeaderCtrl();
  if (QWidget* widget = GetQWidget()) {
    const QFont font = widget->font();
    const CString face = font.family().toLatin1().constData();
    // Qt reports no pixel size for a font set in points, so it is worked out at 96 dots per inch:
    // 9 points give 12 pixels.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * 96 / 72));
    // A negative height asks GDI for the character height, without the internal leading.
    const int height = -pixels;
    // The flag is set only if all four fonts are made; otherwise RowFont returns null and rows
    // keep the font already in the DC.
    m_haveFonts = m_normal.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY,
                                      DEFAULT_PITCH, face) &&
                  m_bold.CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY,
                                    DEFAULT_PITCH, face) &&
                  m_italic.CreateFont(height, 0, 0, 0, FW_NORMAL, 1, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY,
                                      DEFAULT_PITCH, face) &&
                  m_boldItalic.CreateFont(height, 0, 0, 0, FW_BOLD, 1, 0, 0, DEFAULT_CHARSET, 0, 0,
                                          DEFAULT_QUALITY, DEFAULT_PITCH, face);
  }
}

// Adds to the height already in the structure, so the dialog's value of 4 makes rows 4 pixels
// taller than they would be.
void CReportListCtrl::MeasureItem(LPMEASUREITEMSTRUCT mis) { mis->itemHeight += UINT(m_extraHeight); }

void CReportListCtrl::SetDrawStyle(BOOL grid) {
  m_grid = grid;
  Invalidate();
}

// Both header objects serve the same header window, and Bind decides which one handles it. The
// call does nothing until PreSubclassWindow has stored m_ownHeader. The engine's owner is set
// along with it, so progress is shown only while the sort header is on.
void CReportListCtrl::EnableSortHeader(BOOL enable) {
  if (!m_ownHeader) return;
  if (enable) m_sortHeader.Bind(*m_ownHeader);
  else m_ownHeader->Bind(*m_ownHeader);
  m_sortEnabled = enable;
  m_engine.m_owner = enable ? this : nullptr;
}

// Marks are kept by item data and not by row number, so rows with equal item data share them.
CFont* CReportListCtrl::RowFont(DWORD_PTR itemData) {
  if (!m_haveFonts) return nullptr;
  const bool bold = m_boldItems.count(itemData) != 0;
  const bool italic = m_italicItems.count(itemData) != 0;
  if (italic) return bold ? &m_boldItalic : &m_italic;
  return bold ? &m_bold : &m_normal;
}

// The shift and the narrowing together leave more room on the left than on the right. A cell from
// 0 to 100 gives 4 to 98 with the grid and 7 to 97 without it.
CRect CReportListCtrl::ContentRect(const CRect& cell, BOOL grid) {
  CRect content = cell;
  content.DeflateRect(1, 1);
  if (grid) {
    content.OffsetRect(1, 0);
    content.DeflateRect(2, 0);
  } else {
    content.OffsetRect(2, 0);
    content.DeflateRect(4, 0);
  }
  return content;
}

void CReportListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = dis->hDC;
  const int row = int(dis->itemID);
  CFont* font = RowFont(dis->itemData);
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  // A selected row is highlighted only if the control has LVS_SHOWSELALWAYS.
  const BOOL highlighted = (GetStyle() & LVS_SHOWSELALWAYS) && (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED);
  const BOOL focused = (GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED) != 0;
  const CRect bounds(dis->rcItem);
  dc->FillSolidRect(&bounds, highlighted ? kColorHighlight : kColorWindow);
  const COLORREF oldText = dc->SetTextColor(highlighted ? kColorHighlightText : kColorWindowText);
  const COLORREF oldBack = dc->SetBkColor(highlighted ? kColorHighlight : kColorWindow);

  // Columns are laid out from the left edge of the label, which moves with horizontal scrolling;
  // the whole row rectangle serves if the label's cannot be had.
  CRect label;
  if (!GetItemRect(row, &label, LVIR_LABEL)) label = bounds;
  int left = label.left;
  CBrush grid(kColorGrid);
  LVCOLUMN column;
  column.mask = LVCF_FMT | LVCF_WIDTH;
  // GetColumn fails past the last column, and that ends the loop.
  for (int c = 0; GetColumn(c, &column); ++c) {
    CRect cell(left, label.top, left + column.cx, label.bottom);
    left = cell.right;
    if (m_grid) {
      CRect frame = cell;
      frame.DeflateRect(1, 1);
      dc->FrameRect(&frame, &grid);
    }
    DrawCell(dc, ContentRect(cell, m_grid), column.fmt, row, c);
  }
  // The DC belongs to the caller, so its font and both colours are put back before returning.
  if (oldFont) dc->SelectObject(oldFont);
  if (focused) dc->DrawFocusRect(&bounds);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
}

// Images set for a whole column take precedence over those set for a single cell.
CImageStrip* CReportListCtrl::StripFor(int row, int column) const {
  if (auto it = m_columnImages.find(column); it != m_columnImages.end()) return it->second.get();
  if (auto it = m_cellImages.find(CellKey(GetItemData(row), column)); it != m_cellImages.end())
    return it->second.get();
  return nullptr;
}

// Drops characters from the end until the rest plus the ellipsis fits; at worst just the ellipsis
// is left. With characters 6 pixels wide and a width of 40, "ADDRESS" becomes "ADD...", which
// needs 36 + 2. The flag whole tells DrawCell whether anything was cut.
CString CReportListCtrl::FitText(CDC* pDC, const CString& text, int width, BOOL* whole) {
  auto fits = [&](const CString& t) { return pDC->GetTextExtent(t).cx + kFitMargin <= width; };
  *whole = fits(text);
  if (*whole) return text;
  // A single character is kept with its ellipsis even where the two do not fit.
  if (text.GetLength() == 1) return text + kEllipsis;
  int n = text.GetLength();
  while (n > 0 && !fits(text.Left(n) + kEllipsis)) --n;
  return text.Left(n) + kEllipsis;
}

void CReportListCtrl::DrawCell(CDC* pDC, const CRect& cell, int format, int row, int column) {
  CString text = GetItemText(row, column);
  if (text.GetLength() > kTextMax) text = text.Left(kTextMax);
  CImageStrip* strip = StripFor(row, column);
  int image = -1;
  int imageWidth = 0;
  if (strip) {
    // In a cell with images the text starts with the image index: "3:Run" draws image 3 and "Run".
    // Without a colon the whole text is the index and no text is drawn.
    const int colon = text.Find(':');
    image = std::atoi(colon >= 0 ? LPCTSTR(text.Left(colon)) : LPCTSTR(text));
    text = colon >= 0 ? text.Mid(colon + 1) : CString();
    imageWidth = std::min(strip->GetImageWidth(), cell.Width());
  }
  BOOL whole = TRUE;
  // The 2 pixels taken off here are the gap that textRect leaves after the image, so both places
  // must agree.
  const CString shown = FitText(pDC, text, cell.Width() - imageWidth - 2, &whole);
  UINT align = DT_LEFT;
  // Shortened text stays left-aligned, so its beginning remains visible whatever the column's
  // alignment.
  if (whole && (format & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = DT_RIGHT;
  else if (whole && (format & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = DT_CENTER;
  CRect textRect = cell;
  textRect.left += imageWidth + 2;
  pDC->DrawText(shown, &textRect, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (strip && imageWidth > 0)
    strip->DrawTransparent(image, pDC, cell.left, cell.top + (cell.Height() - strip->GetImageHeight()) / 2,
                           imageWidth);
}

int CReportListCtrl::HitTestCell(int x, int y, int* column) const {
  if (column) *column = -1;
  if (GetItemCount() == 0) return -1;
  CRect first;
  GetItemRect(0, &first, LVIR_LABEL);
  UINT flags = 0;
  // The row is tested just inside the first column at the given height, so a point in any column
  // finds its row. Below the last row the result is -1, although the column is still reported.
  const int row = HitTest(CPoint(first.left + 1, y), &flags);
  int left = first.left;
  LVCOLUMN col;
  col.mask = LVCF_WIDTH;
  for (int c = 0; GetColumn(c, &col); ++c) {
    if (x >= left && x < left + col.cx) {
      if (column) *column = c;
      return row;
    }
    left += col.cx;
  }
  return -1;
}

// Adds up the widths of the preceding columns from the label's left edge, the same layout that
// DrawItem uses.
BOOL CReportListCtrl::GetCellRect(int row, int column, CRect* rect) const {
  if (column < 0 || column >= GetColumnCount() || !rect) return FALSE;
  CRect label;
  if (!GetItemRect(row, &label, LVIR_LABEL)) return FALSE;
  int left = label.left;
  for (int c = 0; c < column; ++c) left += GetColumnWidth(c);
  *rect = CRect(left, label.top, left + GetColumnWidth(column), label.bottom);
  return TRUE;
}

// Creates the bar on the first call and destroys it at 100, so a later sort starts with a new one.
// It is 20 pixels high, centred, and takes three quarters of the width: a list 400 wide gets a bar
// of 300 starting at 50.
void CReportListCtrl::SetProgress(int percent) {
  if (!m_progress.IsWindow()) {
    CRect window;
    GetWindowRect(&window);
    ScreenToClient(&window);
    const int w = window.Width();
    const int h = window.Height();
    const int barWidth = 3 * w / 4;
    const CRect bar(window.left + (w - barWidth) / 2, window.top + (h - 20) / 2, window.left + (w - barWidth) / 2 + barWidth,
                    window.top + (h - 20) / 2 + 20);
    m_progress.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, bar, this, UINT(GetDlgCtrlID()));
  }
  m_progress.SetPos(percent);
  m_lastProgress = std::max(m_lastProgress, percent);
  if (percent == 100) m_progress.DestroyWindow();
}

void CReportListCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  if (!m_sortEnabled) return;
  const int c = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  int direction = 0;
  int priority = 0;
  // Repeated clicks take a column from unsorted to ascending (1), to descending (0) and back to
  // unsorted. Other sort columns are cleared only when a new one is added without Ctrl; clicking a
  // column that already sorts keeps them.
  if (!m_sortHeader.GetSortColumn(c, &direction, &priority)) {
    if (!ctrl) m_sortHeader.ClearSort(FALSE);
    m_sortHeader.SetSortColumn(c, 1);
  } else if (direction == 1) {
    m_sortHeader.SetSortColumn(c, 0);
  } else {
    m_sortHeader.RemoveSortColumn(c);
  }
  if (m_autoSort) SortItems();
}

void CReportListCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Character 19 is what Ctrl+S produces. It starts the sort by hand when header clicks do not
  // sort at once.
  if (nChar == 19 && GetKeyState(VK_CONTROL) < 0 && !m_autoSort) SortItems();
  CListCtrl::OnChar(nChar, nRepCnt, nFlags);
}

void CReportListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  SetFocus();
  CListCtrl::OnLButtonDown(nFlags, point);
}

// Collects the keys from priority 1 upwards until one is not found, turning direction 1 into 1 and
// 0 into -1. Without keys the rows stay as they are, but the state is still saved, so a removed
// sort is recorded too.
void CReportListCtrl::SortItems() {
  m_engine.m_keys.clear();
  int direction = 0;
  int column = 0;
  for (int priority = 1; m_sortHeader.FindByPriority(priority, &direction, &column); ++priority)
    m_engine.m_keys.push_back({UINT(column), short(direction == 1 ? 1 : -1)});
  if (!m_engine.m_keys.empty()) {
    SetCursor(LoadStandardCursor(IDC_WAIT));
    m_lastProgress = -1;
    if (m_engine.m_keys.size() == 1) SortOneKey();
    else SortManyKeys();
    SetCursor(LoadStandardCursor(IDC_ARROW));
  }
  SaveState();
}

void CReportListCtrl::SortOneKey() {
  const int n = GetItemCount();
  // The vector gets its full size first, because the list holds pointers to its elements and
  // growing it would leave them dangling.
  std::vector<CListSortEngine::Record> records(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    records[size_t(r)] = {{GetItemText(r, int(m_engine.m_keys[0].column))}, GetItemData(r)};
    SetItemData(r, reinterpret_cast<DWORD_PTR>(&records[size_t(r)]));
  }
  g_sorting = &m_engine;
  CListCtrl::SortItems(CALLBACK_OneKey, 0);
  g_sorting = nullptr;
  // Rows now stand in a new order, so each original value is fetched through the row's own pointer
  // and not by index. This must happen before records goes out of scope.
  for (int r = 0; r < n; ++r) SetItemData(r, reinterpret_cast<const CListSortEngine::Record*>(GetItemData(r))->data);
}

void CReportListCtrl::SortManyKeys() {
  const int n = GetItemCount();
  // Estimates the number of comparisons for the progress bar: 1024 rows give (1024 + 10240) / 2 =
  // 5632. Zero rows are kept out because they have no logarithm.
  m_engine.m_estimate = n > 0 ? (long long)((n + n * std::log2(double(n))) / 2) : 0;
  m_engine.m_counted = 0;
  std::vector<CListSortEngine::Record> records(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    CListSortEngine::Record& record = records[size_t(r)];
    for (const CListSortEngine::Key& key : m_engine.m_keys) record.texts.push_back(GetItemText(r, int(key.column)));
    // The original item data has to be saved before the next line overwrites it with the record
    // pointer.
    record.data = GetItemData(r);
    SetItemData(r, reinterpret_cast<DWORD_PTR>(&record));
  }
  g_sorting = &m_engine;
  g_sortRows = n;
  CListCtrl::SortItems(CALLBACK_ManyKeys, 0);
  g_sorting = nullptr;
  for (int r = 0; r < n; ++r) SetItemData(r, reinterpret_cast<const CListSortEngine::Record*>(GetItemData(r))->data);
  // Progress stops at 99, so this call is what removes the bar.
  if (n > kQuietSortRows) SetProgress(100);
}

// Joins title, width and alignment letter of each column, for example "Bit/Word:75:L,Address
// Type:100:L".
CString CReportListCtrl::ColumnLayout() const {
  CString layout;
  char title[260];
  LVCOLUMN column;
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  column.pszText = title;
  column.cchTextMax = int(sizeof title);
  for (int c = 0; GetColumn(c, &column); ++c) {
    char entry[300];
    std::snprintf(entry, sizeof entry, "%s%s:%d:%c", c ? "," : "", title, column.cx, AlignmentLetter(column.fmt));
    layout += entry;
  }
  return layout;
}

// Lists the sort columns by priority, with D marking descending: column 2 ascending, then column 0
// descending, gives "2,0D".
CString CReportListCtrl::SortLayout() const {
  CString layout;
  if (!m_sortEnabled) return layout;
  int direction = 0;
  int column = 0;
  for (int priority = 1; m_sortHeader.FindByPriority(priority, &direction, &column); ++priority) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%s%d%s", priority > 1 ? "," : "", column, direction == 0 ? "D" : "");
    layout += entry;
  }
  return layout;
}

void CReportListCtrl::SaveState() {
  if (!m_persist) return;
  CWinApp* app = AfxGetApp();
  if (!app) return;
  char key[32];
  // The control id is part of the key, so lists with the same id share one entry. Id 1001 gives
  // "Header:000003E9".
  std::snprintf(key, sizeof key, "Header:%08X", UINT(GetDlgCtrlID()));
  app->WriteProfileString("ListControls", key, ColumnLayout());
  std::snprintf(key, sizeof key, "Sort:%08X", UINT(GetDlgCtrlID()));
  app->WriteProfileString("ListControls", key, SortLayout());
}

void CReportListCtrl::OnHeaderItemChanged(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  // Column changes made while the header is not visible, as during dialog set-up, are not saved.
  if (m_ownHeader && m_ownHeader->IsWindowVisible()) SaveState();
}

void CReportListCtrl::SetColumnImages(int column, std::unique_ptr<CImageStrip> strip) {
  m_columnImages[column] = std::move(strip);
}

// The images belong to the item data value, so a row given a different value later no longer finds
// them.
void CReportListCtrl::SetCellImages(DWORD_PTR itemData, int column, std::unique_ptr<CImageStrip> strip) {
  m_cellImages[CellKey(itemData, column)] = std::move(strip);
}

// Only the mark is recorded; the row shows it the next time it is drawn.
void CReportListCtrl::SetItemBold(DWORD_PTR itemData, BOOL bold) {
  if (bold) m_boldItems.insert(itemData);
  else m_boldItems.erase(itemData);
}

void CReportListCtrl::SetItemItalic(DWORD_PTR itemData, BOOL italic) {
  if (italic) m_italicItems.insert(itemData);
  else m_italicItems.erase(itemData);
}
