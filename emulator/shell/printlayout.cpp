/*
 * Prints text, lines, boxes, check boxes, tables and bitmaps on a device context, measuring in
 * page units or device pixels; overloads taking doubles convert from inches first. Text calls save
 * the state, adjust it, let DrawStateText measure and draw, then restore the state and hand back
 * the next free row. Lines and boxes go through DrawFigure instead. A table gets a drawer that
 * calls back into the layout, and must be printed before its cells. Regions shift coordinates by
 * their origin and narrow the limits while something prints in them.
 */
#include "emulator/shell/printlayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/cfont.h"
#include "platform/gdi/cpen.h"

namespace hmi::shell {

namespace {

// The product is formed in double, so it cannot overflow an int. A 10 point font at 300 dpi gives
// 10 * 300 / 72 = 41.67, rounded to 42 pixels.
int MulDivRound(int a, int b, int c) { return c == 0 ? 0 : int(std::lround(double(a) * b / c)); }

// Centre wins over right when both are set, and neither means left. Text without the single-line
// flag wraps at words; GDI applies vertical centring to single-line text only. Prefix handling is
// off so that an ampersand prints as itself.
UINT DrawTextFormat(UINT flags) {
  UINT format = DT_NOPREFIX;
  if (flags & kPrintCentre) format |= DT_CENTER;
  else if (flags & kPrintRight) format |= DT_RIGHT;
  if (flags & kPrintExpandTabs) format |= DT_EXPANDTABS;
  format |= (flags & kPrintSingleLine) ? DT_SINGLELINE : DT_WORDBREAK;
  if (flags & kPrintNoClip) format |= DT_NOCLIP;
  if (flags & kPrintVCentre) format |= DT_VCENTER;
  return format;
}

// The first matching bit decides, in this order. GDI draws the broken styles only with a pen one
// device unit wide; wider pens come out solid.
int PenStyle(UINT style) {
  if (style & kLineDashed) return PS_DASH;
  if (style & kLineDotted) return PS_DOT;
  if (style & kLineDashDot) return PS_DASHDOT;
  if (style & kLineDashDotDot) return PS_DASHDOTDOT;
  return PS_SOLID;
}

// With several bits set the earlier test wins. No known bit gives the null brush, which leaves the
// background showing.
int FillBrush(UINT fill) {
  if (fill & kFillGrey) return GRAY_BRUSH;
  if (fill & kFillLightGrey) return LTGRAY_BRUSH;
  if (fill & kFillDarkGrey) return DKGRAY_BRUSH;
  if (fill & kFillBlack) return BLACK_BRUSH;
  return NULL_BRUSH;
}

// Tells when text needs white ink. The lighter greys are excluded first because FillBrush prefers
// them, so a fill with both the grey and the black bit is painted grey and keeps its text colour.
bool DarkFill(UINT fill) {
  return !(fill & (kFillGrey | kFillLightGrey)) && (fill & (kFillDarkGrey | kFillBlack));
}

// Reads n bytes, lowest first: 36 04 gives 0x0436. The BYTE cast stops a char above 127 from
// spreading its sign into the result. The caller must have checked that the bytes exist.
uint32_t Le(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | BYTE(b[at + size_t(i)]);
  return v;
}

}  // namespace

// Accepts a bitmap with or without the 14-byte file header, and either the 12-byte or the longer
// information header. The result is reduced to a 40-byte header, a palette and the pixel bytes.
// `out` is written only after the last check, so a refused bitmap leaves it as it was.
bool ReadBitmapForPrint(const std::string& b, LoadedBitmap& out) {
  size_t at = 0;
  if (b.size() >= 14 && b[0] == 'B' && b[1] == 'M') at = 14;
  if (b.size() < at + 4) return false;
  const uint32_t headerSize = Le(b, at, 4);
  BITMAPINFO info{};
  BITMAPINFOHEADER& h = info.bmiHeader;
  size_t paletteAt = 0;
  int entrySize = 4;
  // The short header has 16-bit dimensions and three-byte palette entries; the longer ones have
  // 32-bit dimensions and four-byte entries. The palette follows the header, so its start depends
  // on the header size given in the data.
  if (headerSize == 12) {
    if (b.size() < at + 12) return false;
    h.biWidth = LONG(Le(b, at + 4, 2));
    h.biHeight = LONG(int16_t(Le(b, at + 6, 2)));
    h.biPlanes = WORD(Le(b, at + 8, 2));
    h.biBitCount = WORD(Le(b, at + 10, 2));
    paletteAt = at + 12;
    entrySize = 3;
  } else if (headerSize >= 40 && headerSize <= 1024) {
    if (b.size() < at + headerSize) return false;
    h.biWidth = LONG(Le(b, at + 4, 4));
    h.biHeight = LONG(Le(b, at + 8, 4));
    h.biPlanes = WORD(Le(b, at + 12, 2));
    h.biBitCount = WORD(Le(b, at + 14, 2));
    h.biCompression = Le(b, at + 16, 4);
    h.biSizeImage = Le(b, at + 20, 4);
    h.biClrUsed = Le(b, at + 32, 4);
    paletteAt = at + headerSize;
  } else {
    return false;
  }
  const int bpp = h.biBitCount;
  // Only uncompressed pixels pass, up to 16384 in each direction. A negative height is allowed and
  // means that the rows run from top to bottom, hence the absolute value.
  if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biWidth > 0x4000 || h.biHeight == 0 ||
      std::abs(long(h.biHeight)) > 0x4000 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
    return false;
  // A count of 0 means the full palette for depths up to 8 bits, for example 16 entries at 4 bits.
  // Deeper images need none but may carry up to 256, which must still be counted to find the
  // pixels.
  const uint32_t maxColours = bpp <= 8 ? (1u << bpp) : 0;
  uint32_t colours = h.biClrUsed;
  if (colours == 0) colours = maxColours;
  if (colours > maxColours && !(bpp > 8 && colours <= 256)) return false;
  if (colours > 256) return false;
  if (b.size() < paletteAt + size_t(colours) * size_t(entrySize)) return false;
  for (uint32_t i = 0; i < colours; ++i) {
    const size_t e = paletteAt + size_t(i) * size_t(entrySize);
    info.bmiColors[i].rgbBlue = BYTE(b[e]);
    info.bmiColors[i].rgbGreen = BYTE(b[e + 1]);
    info.bmiColors[i].rgbRed = BYTE(b[e + 2]);
  }
  h.biSize = 40;
  h.biClrUsed = colours;
  // Rows are padded to four bytes. Five pixels at 24 bits are 120 bits: (120 + 31) / 32 = 4 words,
  // so 16 bytes a row.
  const size_t stride = ((size_t(bpp) * size_t(h.biWidth) + 31) / 32) * 4;
  const size_t image = stride * size_t(std::abs(long(h.biHeight)));
  h.biSizeImage = DWORD(image);
  size_t bitsAt = paletteAt + size_t(colours) * size_t(entrySize);
  // The file header's own pixel offset is used only when it lies behind the palette and inside the
  // data; otherwise the pixels are taken to follow the palette directly.
  if (at == 14) {
    const uint32_t offset = Le(b, 10, 4);
    if (offset >= bitsAt && offset <= b.size()) bitsAt = offset;
  }
  // The first test keeps the unsigned subtraction in the second from wrapping around.
  if (b.size() < bitsAt || b.size() - bitsAt < image) return false;
  out.info = info;
  out.bits.assign(b.begin() + std::ptrdiff_t(bitsAt), b.begin() + std::ptrdiff_t(bitsAt + image));
  return true;
}

// ---------------------------------------------------------------- regions

BOOL CPrintRegion::InitRegion(CPrintLayout* engine, int t, int l, int r, int b) {
  // A region must be non-empty and lie within the page; it is then cut to the engine's current
  // right and bottom limits. The origin sits one unit inside, so text does not touch the outline.
  // Note the parameter order, with right before bottom, unlike CreateRegion.
  const PrintState& s = engine->State();
  if (l < 0 || t < 0 || r > s.pageWidth || b > s.pageHeight || r <= l || b <= t) return FALSE;
  m_engine = engine;
  left = l;
  top = t;
  right = std::min(r, s.right);
  bottom = std::min(b, s.bottom);
  originX = left + 1;
  originY = top + 1;
  return TRUE;
}

// Prints at the region's origin and moves that origin down to the next row, so successive calls
// stack. Later calls that print relative to the region therefore start below this text too. When
// no state can be saved, nothing prints and the origin stays.
int CPrintRegion::PrintRegionText(const CString& text, int size, UINT flags, UINT fill) {
  if (!m_engine || !m_engine->SaveState()) return originY;
  PrintState& s = m_engine->State();
  if (size > 0) s.fontSize = size;
  const int line = m_engine->InchesToUnits(s.fontSize / 72.0, false);
  s.left = left;
  s.right = right;
  s.top = originY;
  // Plain text gets a strip of two font heights at most, cut at the region's bottom. Boxed text
  // gets an empty rectangle, which makes DrawStateText size the box from the text itself.
  s.bottom = (flags & kPrintBoxed) ? 0 : std::min(bottom, originY + 2 * line);
  if (s.bottom == 0) s.right = 0;  // measured first, then boxed
  s.flags = flags;
  s.fill = fill;
  s.text = text;
  const int next = m_engine->DrawStateText(s.fontSize);
  m_engine->RestoreState();
  // The origin can only move down, even if the text reports a row above it.
  originY = std::max(next, originY);
  return originY;
}

void CPrintRegion::DrawRegionOutline() {
  if (m_engine) m_engine->PrintBox(top, left, bottom, right, 1, 0, 0);
}

// ------------------------------------------------------------------ tables

PrintTableSpec::PrintTableSpec() = default;
PrintTableSpec::~PrintTableSpec() = default;

// A row is one and a half font heights. A 10 point font at 300 dpi gives 10 / 72 * 300 * 1.5 =
// 62.5, cut to 62 pixels.
int CPrintTableDrawer::TableRowHeight() const {
  if (m_engine.IsAnisotropic()) return m_engine.InchesToUnits(m_table.fontSize / 72.0 * 1.5, false);
  return int(m_table.fontSize / 72.0 * m_engine.InchesToUnits(1.0, false) * 1.5);
}

// Widths are summed as fractions and cut once at the end, so rounding does not build up. Three
// widths of 33.4 from 0 put column 3 at 100, not at 99.
int CPrintTableDrawer::ColumnLeft(int column) const {
  double x = m_table.left;
  for (int c = 0; c < column; ++c) x += m_table.column[c].width;
  return int(x);
}

// The last column ends exactly at the table's right edge, whatever the sum of the widths rounds
// to.
int CPrintTableDrawer::ColumnRight(int column) const {
  if (column == m_table.columns - 1) return int(m_table.right);
  return ColumnLeft(column + 1);
}

int CPrintTableDrawer::HeaderBottom() const {
  return int(m_table.top) + (m_table.noHeader ? 0 : m_table.headerRows * TableRowHeight());
}

// Column widths must be settled before anything is drawn, since the header, the lines and later
// the cells derive their positions from them. PrintTable has already made sure that there is at
// least one column. A table with free cells gets its header but no border or grid.
void CPrintTableDrawer::DrawTable() {
  if (!m_engine.SaveState()) return;
  if (m_table.equalWidths) {
    // Whole-unit division may leave a remainder: 1000 units over three columns gives 333 each, and
    // the last column then becomes 334.
    const int w = (int(m_table.right) - int(m_table.left)) / m_table.columns;
    for (int c = 0; c < m_table.columns; ++c) m_table.column[c].width = w;
  }
  // The last column takes up what the widths leave or give back.
  double sum = 0;
  for (int c = 0; c < m_table.columns - 1; ++c) sum += m_table.column[c].width;
  m_table.column[m_table.columns - 1].width = m_table.right - m_table.left - sum;
  if (!m_table.noHeader) DrawTableHeader();
  if (!m_table.freeCells) {
    if (m_table.border) DrawTableBorder();
    // Set from the row count, replacing the caller's value, before the column lines are drawn,
    // because they run down to it.
    m_table.bottom = HeaderBottom() + m_table.rows * TableRowHeight();
    if (m_table.rowLines) DrawRowLines();
    if (m_table.columnLines) DrawColumnLines();
  }
  m_engine.RestoreState();
}

// Draws the outer header box, then each heading in its own saved state so that one column's
// rectangle does not carry over to the next. An empty heading prints as "Col 1", "Col 2" and so
// on, without changing the table.
void CPrintTableDrawer::DrawTableHeader() {
  const int top = int(m_table.top);
  const int bottom = HeaderBottom();
  m_engine.PrintBox(top, int(m_table.left), bottom, int(m_table.right), m_table.lineWidth, 0, 0);
  UINT flags = 2193;
  for (int c = 0; c < m_table.columns; ++c) {
    CString heading = m_table.column[c].heading;
    if (heading.IsEmpty()) heading.Format("Col %d", c + 1);
    if (!m_engine.SaveState()) return;
    PrintState& s = m_engine.State();
    s.left = ColumnLeft(c);
    s.right = ColumnRight(c);
    s.top = top;
    s.bottom = bottom;
    s.flags = flags;
    s.fill = m_table.headerFill;
    s.text = heading;
    // The white ink is set on the device context, which RestoreState does not cover, so the old
    // colour is put back by hand.
    const COLORREF old = m_table.headerFill > 1 ? m_engine.SetPrintColor(RGB(255, 255, 255)) : 0;
    m_engine.DrawStateText(m_table.fontSize);
    if (m_table.headerFill > 1) m_engine.SetPrintColor(old);
    m_engine.RestoreState();
  }
}

void CPrintTableDrawer::DrawTableBorder() {
  const int bottom = HeaderBottom() + m_table.rows * TableRowHeight();
  m_engine.PrintBox(int(m_table.top), int(m_table.left), bottom, int(m_table.right), m_table.lineWidth, 0, 0);
}

void CPrintTableDrawer::DrawRowLines() {
  const int h = TableRowHeight();
  for (int r = 0; r < m_table.rows; ++r) {
    const int y = HeaderBottom() + (m_table.noHeader ? (r + 1) * h : r * h);
    m_engine.PrintLine(y, int(m_table.left), y, int(m_table.right), m_table.lineWidth, 0);
  }
}

// Only the boundaries between columns are drawn, starting under the header; the outer edges belong
// to the border.
void CPrintTableDrawer::DrawColumnLines() {
  for (int c = 0; c < m_table.columns - 1; ++c) {
    const int x = ColumnRight(c);
    m_engine.PrintLine(HeaderBottom(), x, int(m_table.bottom), x, m_table.lineWidth, 0);
  }
}

// Cells outside the table are ignored. A font larger than the table's own falls back to it when
// row lines are drawn, as the row height is computed from the table's font. The text rectangle
// stays one unit inside the cell to keep clear of the grid.
void CPrintTableDrawer::DrawTableCell(int row, int column, const CString& text, UINT flags, int size) {
  if (row < 0 || row >= m_table.rows || column < 0 || column >= m_table.columns) return;
  if (size < 1 || (size > m_table.fontSize && m_table.rowLines && !m_table.freeCells)) size = m_table.fontSize;
  const int h = TableRowHeight();
  const int top = int(m_table.top) + (row + (m_table.noHeader ? 0 : m_table.headerRows)) * h;
  m_engine.PrintBlock(top + 1, ColumnLeft(column) + 1, top + h - 1, ColumnRight(column) - 1,
                      flags | kPrintSingleLine | kPrintVCentre, size, text);
}

// Unlike a grid cell, this one has no upper row limit, accepts a larger font and takes the flags
// as given, so text wraps unless the caller asks for a single line.
void CPrintTableDrawer::DrawFreeTableCell(int row, int column, const CString& text, UINT flags, int size) {
  if (row < 0 || column < 0 || column >= m_table.columns) return;
  if (size < 1) size = m_table.fontSize;
  const int h = TableRowHeight();
  const int top = int(m_table.top) + (row + m_table.headerRows) * h;
  m_engine.PrintBlock(top + 1, ColumnLeft(column) + 1, top + h - 1, ColumnRight(column) - 1, flags, size, text);
}

// ------------------------------------------------------------------ engine

CPrintLayout::CPrintLayout(const CRect& rect, CDC* dc, int mapMode) : m_device(rect) {
  m_anisotropic = mapMode == MM_ANISOTROPIC;
  m_state.dc = dc;
  if (dc) {
    m_dpiX = std::max(1, dc->GetDeviceCaps(LOGPIXELSX));
    m_dpiY = std::max(1, dc->GetDeviceCaps(LOGPIXELSY));
  }
  m_pageInchesX = double(rect.Width()) / m_dpiX;
  m_pageInchesY = double(rect.Height()) / m_dpiY;
  if (m_anisotropic) {
    if (dc) {
      dc->SetMapMode(MM_ANISOTROPIC);
      dc->SetWindowOrg(0, 0);
      dc->SetWindowExt(kPageUnits, kPageUnits);
      dc->SetViewportOrg(rect.left, rect.top);
      dc->SetViewportExt(rect.Width(), rect.Height());
    }
    m_state.left = m_state.top = 0;
    m_state.right = m_state.bottom = kPageUnits;
    m_state.pageWidth = m_state.pageHeight = kPageUnits;
  } else {
    m_state.left = rect.left;
    m_state.top = rect.top;
    m_state.right = rect.right;
    m_state.bottom = rect.bottom;
    m_state.pageWidth = rect.Width();
    m_state.pageHeight = rect.Height();
  }
  m_buffer[0] = 0;
}

CPrintLayout::~CPrintLayout() = default;

// A full stack returns false and pushes nothing, so a caller must call RestoreState only after a
// true result; otherwise it would pop someone else's state. Text colour, line spacing and the last
// printed row are not part of the state.
bool CPrintLayout::SaveState() {
  if (int(m_stack.size()) >= kPrintStateDepth) return false;
  m_stack.push_back(m_state);
  return true;
}

bool CPrintLayout::RestoreState() {
  if (m_stack.empty()) return false;
  m_state = m_stack.back();
  m_stack.pop_back();
  return true;
}

// `x` chooses the axis, whose scales can differ. Zero and negative lengths give 0 and fractions
// are cut off: half an inch at 300 dpi is 150 pixels.
int CPrintLayout::InchesToUnits(double inches, bool x) const {
  if (inches <= 0) return 0;
  if (!m_anisotropic) return int(inches * (x ? m_dpiX : m_dpiY));
  const double page = x ? m_pageInchesX : m_pageInchesY;
  if (page <= 0) return 0;
  return int(inches / (page / kPageUnits));
}

double CPrintLayout::UnitsToInches(int units, bool x) const {
  if (units < 1) return 0;
  if (!m_anisotropic) return double(units) / (x ? m_dpiX : m_dpiY);
  return units * ((x ? m_pageInchesX : m_pageInchesY) / kPageUnits);
}

// The result lives in the shared member buffer, is cut to its size, and is overwritten by the next
// call. Callers copy it into a CString at once. A null format counts as empty text.
const char* CPrintLayout::Format(const char* format, va_list args) {
  if (!format) format = "";
  std::vsnprintf(m_buffer, sizeof m_buffer, format, args);
  return m_buffer;
}

// Draws the state's text in its rectangle and returns the row below it, including extra line
// spacing. An empty rectangle means that the text's own size is used. Callers restore the state
// afterwards, which discards `measured` and `nextRow`; the return value and the last-row members
// are what survive. With no device context the top row comes back unchanged.
int CPrintLayout::DrawStateText(int size) {
  CDC* dc = m_state.dc;
  PrintState& s = m_state;
  if (!dc) return s.top;
  POINT corners[2] = {{s.left, s.top}, {s.right, s.bottom}};
  const bool open = s.right <= s.left || s.bottom <= s.top;
  // The corners are converted to pixels while the page mapping is still active. Drawing then
  // happens in MM_TEXT, so that the letters keep their proportions when the page units differ
  // across and down.
  dc->LPtoDP(corners, 2);
  const int saved = dc->SaveDC();
  dc->SetMapMode(MM_TEXT);
  dc->SetWindowOrg(0, 0);
  dc->SetViewportOrg(0, 0);
  CFont font;
  const UINT f = s.flags;
  font.CreateFont(-MulDivRound(size, m_dpiY, 72), 0, 0, 0, (f & kPrintBold) ? 700 : 400, BYTE((f & kPrintItalic) != 0),
                  BYTE((f & kPrintUnderline) != 0), BYTE((f & kPrintStrikeOut) != 0), 0, 3, 2, 2, 0x22, s.face);
  CFont* oldFont = dc->SelectObject(&font);
  CRect rect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  const UINT format = DrawTextFormat(f);
  // The text's own rectangle: the height it takes at the rectangle's width.
  CRect measured = rect;
  if (open) measured.right = measured.left, measured.bottom = measured.top;
  dc->DrawText(s.text, &measured, format | DT_CALCRECT);
  if (open) rect = measured;
  else measured.right = std::max(measured.right, rect.right);
  dc->SetBkMode(TRANSPARENT);
  if (f & kPrintBoxed) {
    // A box grows downwards to hold its text but does not shrink below the rectangle given.
    if (open || measured.bottom > rect.bottom) rect.bottom = std::max(rect.bottom, measured.bottom);
    const int brush = FillBrush(s.fill);
    if (brush != NULL_BRUSH) {
      // Selecting a stock brush returns the previous one, despite the name `stock`. Putting that
      // one back returns the stock brush as an object, which FillRect needs.
      CBrush* stock = static_cast<CBrush*>(dc->SelectStockObject(brush));
      CBrush* fillBrush = static_cast<CBrush*>(dc->SelectObject(stock));
      dc->FillRect(&rect, fillBrush);
    }
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    // The null brush keeps Rectangle from painting over the fill just made.
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    dc->SelectObject(oldPen);
    const COLORREF oldColour = DarkFill(s.fill) ? dc->SetTextColor(RGB(255, 255, 255)) : 0;
    CRect inside = rect;
    dc->DrawText(s.text, &inside, format);
    if (DarkFill(s.fill)) dc->SetTextColor(oldColour);
    // The next row follows from the box rather than from the text inside it.
    measured = rect;
  } else {
    dc->DrawText(s.text, &rect, format);
  }
  dc->SelectObject(oldFont);
  // The page mapping must be back before the pixels are converted to units again.
  dc->RestoreDC(saved);
  POINT back[2] = {{measured.left, measured.top}, {measured.right, measured.bottom}};
  dc->DPtoLP(back, 2);
  s.measured = CRect(back[0].x, back[0].y, back[1].x, back[1].y);
  s.nextRow = back[1].y;
  m_lastHeight = back[1].y - back[0].y;
  int next = s.nextRow;
  // Spacing adds to the row only above 1. A 36 point font at 300 dpi is 150 pixels high, so a
  // factor of 1.5 adds 75. The last height is kept without this addition.
  if (m_spacing > 1) next += int(InchesToUnits(size / 72.0, false) * (m_spacing - 1));
  m_lastNextRow = next;
  return next;
}

// The text is already formatted, so percent signs print as they stand. A start beyond the right or
// bottom limit prints nothing and returns the same row, as does a full state stack. kKeep retains
// the current flags and a size of 0 the current font size.
int CPrintLayout::PrintFormatted(int row, int column, UINT flags, int size, const char* text) {
  if (column > m_state.right || row > m_state.bottom) return row;
  if (!SaveState()) return row;
  m_state.top = row;
  m_state.left = std::max(column, 0);
  if (flags != kKeep) m_state.flags = flags;
  if (size > 0) m_state.fontSize = size;
  m_state.text = text;
  const int next = DrawStateText(m_state.fontSize);
  RestoreState();
  return next;
}

// Prints at the state's top row, which is put back afterwards; a second call lands on the same row
// unless the caller moves it.
int CPrintLayout::PrintText(const CString& text, int column, UINT flags, int size) {
  return PrintFormatted(m_state.top, column < 0 ? 0 : column, flags, size, text);
}

void CPrintLayout::PrintTableCell(PrintTableSpec& table, int row, int column, UINT flags, int size, const char* format,
                                  ...) {
  // The drawer exists once PrintTable has accepted the table; before that the cell is dropped.
  if (!table.drawer) return;
  va_list args;
  va_start(args, format);
  const CString text = Format(format, args);
  va_end(args);
  if (table.freeCells) table.drawer->DrawFreeTableCell(row, column, text, flags, size);
  else table.drawer->DrawTableCell(row, column, text, flags, size);
}

namespace {
// The engine's right and bottom limited to a region while it prints in it.
struct RegionLimits {
  // The limits are narrowed for the lifetime of this object, and the destructor pops the state
  // only if this constructor pushed it. Printing inside pushes a second state, so two free levels
  // are needed.
  RegionLimits(CPrintLayout& e, CPrintRegion* r) : engine(e), saved(r && e.SaveState()) {
    if (saved) {
      e.State().right = std::min(e.State().right, r->right);
      e.State().bottom = std::min(e.State().bottom, r->bottom);
    }
  }
  ~RegionLimits() {
    if (saved) engine.RestoreState();
  }
  CPrintLayout& engine;
  bool saved;
};
}  // namespace

int CPrintLayout::PrintInRegion(CPrintRegion* region, int row, int column, UINT flags, int size, const char* format,
                                ...) {
  if (!region) return row;
  va_list args;
  va_start(args, format);
  const CString text = Format(format, args);
  va_end(args);
  RegionLimits limits(*this, region);
  if (!limits.saved) return row;
  // The returned row is again relative to the region's origin, so it can be passed straight to the
  // next call.
  return PrintFormatted(row + region->originY, column + region->originX, flags, size, text) - region->originY;
}

double CPrintLayout::PrintInRegion(CPrintRegion* region, double row, double column, UINT flags, int size,
                                   const char* format, ...) {
  if (!region) return row;
  va_list args;
  va_start(args, format);
  const CString text = Format(format, args);
  va_end(args);
  RegionLimits limits(*this, region);
  if (!limits.saved) return row;
  const int next = PrintFormatted(InchesToUnits(row, false) + region->originY,
                                  InchesToUnits(column, true) + region->originX, flags, size, text);
  return UnitsToInches(next - region->originY, false);
}

// Uses the flags and font size currently in the state.
int CPrintLayout::PrintAt(int row, int column, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const CString text = Format(format, args);
  va_end(args);
  return PrintFormatted(row, column, kKeep, 0, text);
}

double CPrintLayout::PrintAt(double row, double column, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const CString text = Format(format, args);
  va_end(args);
  return UnitsToInches(PrintFormatted(InchesToUnits(row, false), InchesToUnits(column, true), kKeep, 0, text), false);
}

void CPrintLayout::PrintAtNext(double row, double& column, UINT flags, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const CString text = Format(format, args);
  va_end(args);
  column = UnitsToInches(PrintFormatted(InchesToUnits(row, false), InchesToUnits(column, true), flags, size, text),
                         false);
}

void CPrintLayout::PrintAtNext(int row, int& column, UINT flags, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const CString text = Format(format, args);
  va_end(args);
  column = PrintFormatted(row, column, flags, size, text);
}

// Rows and columns are converted with their own axis scale; the returned row is in inches measured
// down the page.
double CPrintLayout::PrintAtFlags(double row, double column, UINT flags, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const CString text = Format(format, args);
  va_end(args);
  return UnitsToInches(PrintFormatted(InchesToUnits(row, false), InchesToUnits(column, true), flags, size, text),
                       false);
}

int CPrintLayout::PrintAtFlags(int row, int column, UINT flags, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const CString text = Format(format, args);
  va_end(args);
  return PrintFormatted(row, column, flags, size, text);
}

// Bottom and right are cut to the current limits, while top and left are taken as given. A block
// starting beyond a limit prints nothing and returns its top.
int CPrintLayout::PrintBlock(int top, int left, int bottom, int right, UINT flags, int size, const CString& text) {
  if (top > m_state.bottom || left > m_state.right) return top;
  if (!SaveState()) return top;
  m_state.top = top;
  m_state.left = left;
  m_state.bottom = std::min(bottom, m_state.bottom);
  m_state.right = std::min(right, m_state.right);
  if (flags != kKeep) m_state.flags = flags;
  if (size > 0) m_state.fontSize = size;
  m_state.text = text;
  const int next = DrawStateText(m_state.fontSize);
  RestoreState();
  return next;
}

double CPrintLayout::PrintBlock(double top, double left, double bottom, double right, UINT flags, int size,
                                const CString& text) {
  return UnitsToInches(PrintBlock(InchesToUnits(top, false), InchesToUnits(left, true), InchesToUnits(bottom, false),
                                  InchesToUnits(right, true), flags, size, text),
                       false);
}

int CPrintLayout::PrintBlockInRegion(CPrintRegion* region, int top, int left, int bottom, int right, UINT flags,
                                     int size, const CString& text) {
  if (!region) return top;
  RegionLimits limits(*this, region);
  if (!limits.saved) return top;
  // Both corners move by the origin, and the limits set above then cut the block at the region's
  // edges.
  return PrintBlock(top + region->originY, left + region->originX, bottom + region->originY,
                    right + region->originX, flags, size, text) -
         region->originY;
}

double CPrintLayout::PrintBlockInRegion(CPrintRegion* region, double top, double left, double bottom, double right,
                                        UINT flags, int size, const CString& text) {
  return UnitsToInches(PrintBlockInRegion(region, InchesToUnits(top, false), InchesToUnits(left, true),
                                          InchesToUnits(bottom, false), InchesToUnits(right, true), flags, size, text),
                       false);
}

// Zero and negative factors only query the current one. Factors up to 1 are stored but bring no
// lines closer, as DrawStateText adds space only above 1.
double CPrintLayout::SetLineSpacing(double factor) {
  const double old = m_spacing;
  if (factor > 0) m_spacing = factor;
  return old;
}

// A null face only queries. The face belongs to the state, so RestoreState also brings back the
// earlier one.
CString CPrintLayout::SetFontFace(const char* face) {
  const CString old = m_state.face;
  if (face) m_state.face = face;
  return old;
}

// Refers to the last text drawn, even after its state was restored. With `withLastHeight` the
// result lies one more text height down, leaving a gap of that size.
double CPrintLayout::GetNextRow(bool inInches, bool withLastHeight) const {
  const int row = m_lastNextRow + (withLastHeight ? m_lastHeight : 0);
  return inInches ? UnitsToInches(row, false) : row;
}

// Affects text only, as DrawFigure uses black pens. The colour stays on the device context until
// it is set again; without a context the result is 0.
COLORREF CPrintLayout::SetPrintColor(COLORREF color) {
  return m_state.dc ? m_state.dc->SetTextColor(color) : 0;
}

int CPrintLayout::SetFontSize(int points) {
  const int old = m_state.fontSize;
  m_state.fontSize = points;
  return old;
}

// -1 resets the limit to the page width, 0 only queries, and other values are taken as they are.
// The limit is part of the state, so a RestoreState undoes the change.
int CPrintLayout::SetRightEdge(int units) {
  const int old = m_state.right;
  if (units == -1) m_state.right = m_state.pageWidth;
  else if (units != 0) m_state.right = units;
  return old;
}

// The markers -1 and 0 are tested before conversion, since InchesToUnits would turn both into 0.
double CPrintLayout::SetRightEdge(double inches) {
  const int old = m_state.right;
  if (inches == -1) m_state.right = m_state.pageWidth;
  else if (inches != 0) m_state.right = InchesToUnits(inches, true);
  return UnitsToInches(old, true);
}

int CPrintLayout::SetBottomEdge(int units) {
  const int old = m_state.bottom;
  if (units == -1) m_state.bottom = m_state.pageHeight;
  else if (units != 0) m_state.bottom = units;
  return old;
}

double CPrintLayout::SetBottomEdge(double inches) {
  const int old = m_state.bottom;
  if (inches == -1) m_state.bottom = m_state.pageHeight;
  else if (inches != 0) m_state.bottom = InchesToUnits(inches, false);
  return UnitsToInches(old, false);
}

// Works in the context's own mapping, so points and pen width are logical units, unlike the pixels
// used for text. Only a closed figure is filled. The pen is a local object and must be deselected
// before it is destroyed.
void CPrintLayout::DrawFigure(const POINT* points, int count, bool closed, int width, UINT fill, UINT style) {
  CDC* dc = m_state.dc;
  if (!dc) return;
  CPen pen(PenStyle(style), width, RGB(0, 0, 0));
  CPen* oldPen = dc->SelectObject(&pen);
  if (closed) {
    CGdiObject* oldBrush = dc->SelectStockObject(FillBrush(fill));
    dc->Polygon(points, count);
    if (oldBrush) dc->SelectObject(static_cast<CBrush*>(oldBrush));
  } else {
    dc->Polyline(points, count);
  }
  dc->SelectObject(oldPen);
}

// kKeep takes the line style from the state. The ends are not cut to the current limits.
void CPrintLayout::PrintLine(int top, int left, int bottom, int right, int width, UINT style) {
  if (style == kKeep) style = m_state.lineStyle;
  const POINT points[2] = {{left, top}, {right, bottom}};
  DrawFigure(points, 2, false, width, 0, style);
}

void CPrintLayout::PrintLine(double top, double left, double bottom, double right, int width, UINT style) {
  PrintLine(InchesToUnits(top, false), InchesToUnits(left, true), InchesToUnits(bottom, false),
            InchesToUnits(right, true), width, style);
}

void CPrintLayout::PrintLineInRegion(CPrintRegion* region, int top, int left, int bottom, int right, int width,
                                     UINT style) {
  if (!region) return;
  // Each end is held at the region's right and bottom edges rather than clipped, so a slanted line
  // that leaves the region changes its slope.
  PrintLine(std::min(top + region->originY, region->bottom), std::min(left + region->originX, region->right),
            std::min(bottom + region->originY, region->bottom), std::min(right + region->originX, region->right),
            width, style);
}

void CPrintLayout::PrintLineInRegion(CPrintRegion* region, double top, double left, double bottom, double right,
                                     int width, UINT style) {
  PrintLineInRegion(region, InchesToUnits(top, false), InchesToUnits(left, true), InchesToUnits(bottom, false),
                    InchesToUnits(right, true), width, style);
}

void CPrintLayout::PrintBox(int top, int left, int bottom, int right, int width, UINT fill, UINT style) {
  if (style == kKeep) style = m_state.lineStyle;
  // The corners go round the box; Polygon joins the last one to the first.
  const POINT points[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  DrawFigure(points, 4, true, width, fill, style);
}

void CPrintLayout::PrintBox(double top, double left, double bottom, double right, int width, UINT fill, UINT style) {
  PrintBox(InchesToUnits(top, false), InchesToUnits(left, true), InchesToUnits(bottom, false),
           InchesToUnits(right, true), width, fill, style);
}

void CPrintLayout::PrintBoxInRegion(CPrintRegion* region, int top, int left, int bottom, int right, int width,
                                    UINT fill, UINT style) {
  if (!region) return;
  PrintBox(std::min(top + region->originY, region->bottom), std::min(left + region->originX, region->right),
           std::min(bottom + region->originY, region->bottom), std::min(right + region->originX, region->right),
           width, fill, style);
}

void CPrintLayout::PrintBoxInRegion(CPrintRegion* region, double top, double left, double bottom, double right,
                                    int width, UINT fill, UINT style) {
  PrintBoxInRegion(region, InchesToUnits(top, false), InchesToUnits(left, true), InchesToUnits(bottom, false),
                   InchesToUnits(right, true), width, fill, style);
}

// Mode 1 prints the label first and places the box on the row below it; other modes put the label
// two box widths to the right of the box's left edge. A ticked box is filled, or crossed when the
// fill is 0. The size must be positive, because it also sets the box's sides.
void CPrintLayout::PrintCheckBox(const char* format, BOOL ticked, int row, int column, int size, int labelMode,
                                 int width, UINT fill, UINT flags, ...) {
  va_list args;
  va_start(args, flags);
  const CString label = Format(format, args);
  va_end(args);
  // The sides are converted separately so that the box stays square on paper when the units differ
  // across and down.
  const int sideX = InchesToUnits(size / 72.0, true);
  const int sideY = InchesToUnits(size / 72.0, false);
  int boxRow = row;
  if (labelMode == 1) {
    PrintFormatted(row, column, flags, size, label);
    boxRow = int(GetNextRow(false, false));
  }
  PrintBox(boxRow, column, boxRow + sideY, column + sideX, width, ticked ? fill : 0, 0);
  if (ticked && fill == 0) {
    PrintLine(boxRow, column, boxRow + sideY, column + sideX, width, 0);
    PrintLine(boxRow, column + sideX, boxRow + sideY, column, width, 0);
  }
  if (labelMode != 1) PrintFormatted(row, column + 2 * sideX, flags, size, label);
}

void CPrintLayout::PrintCheckBox(const char* format, BOOL ticked, double row, double column, int size, int labelMode,
                                 int width, UINT fill, UINT flags, ...) {
  va_list args;
  va_start(args, flags);
  const CString label = Format(format, args);
  va_end(args);
  // The finished label goes through "%s", so a percent sign in it is not read as a format again.
  // It is a copy, which matters because the inner call reuses the shared buffer.
  PrintCheckBox("%s", ticked, InchesToUnits(row, false), InchesToUnits(column, true), size, labelMode, width, fill,
                flags, static_cast<const char*>(label));
}

// A table with an unusable column or row count, or reaching past the right limit, is not drawn.
// Inches are converted in the caller's table and the flag is cleared, so printing it again does
// not scale it twice. The drawer stays in the table for later cells and uses this layout, which
// must therefore outlive them.
void CPrintLayout::PrintTable(PrintTableSpec& table) {
  if (table.columns < 1 || table.columns > kMaxTableColumns || table.rows < 0) return;
  if (table.inches) {
    table.top = InchesToUnits(table.top, false);
    table.left = InchesToUnits(table.left, true);
    table.right = InchesToUnits(table.right, true);
    table.bottom = InchesToUnits(table.bottom, false);
    for (int c = 0; c < table.columns; ++c) table.column[c].width = InchesToUnits(table.column[c].width, true);
    table.inches = 0;
  }
  if (table.right > m_state.right) return;
  table.drawer = std::make_unique<CPrintTableDrawer>(*this, table);
  table.drawer->DrawTable();
}

// The layout owns the region; the caller gets a plain pointer that must not be deleted, or null
// when the rectangle is refused. Each region has its own allocation, so adding more does not move
// it.
CPrintRegion* CPrintLayout::CreateRegion(int top, int left, int bottom, int right) {
  auto region = std::make_unique<CPrintRegion>();
  if (!region->InitRegion(this, top, left, right, bottom)) return nullptr;
  m_regions.push_back(std::move(region));
  return m_regions.back().get();
}

CPrintRegion* CPrintLayout::CreateRegion(double top, double left, double bottom, double right) {
  return CreateRegion(InchesToUnits(top, false), InchesToUnits(left, true), InchesToUnits(bottom, false),
                      InchesToUnits(right, true));
}

// The image is stretched to fill the rectangle without keeping its proportions. Files are read up
// to 64 MiB, and one that cannot be read or decoded prints nothing. The source height is passed as
// a positive number, while the header keeps the sign that gives the row order.
void CPrintLayout::PrintBitmap(int top, int left, int bottom, int right, const CString& path) {
  if (!m_state.dc) return;
  const FileBytes file = ReadWholeFile(ResolvePath(std::string(path)), 64u << 20);
  if (file.status != FileBytes::kRead) return;
  LoadedBitmap bitmap;
  if (!ReadBitmapForPrint(file.bytes, bitmap)) return;
  const BITMAPINFOHEADER& h = bitmap.info.bmiHeader;
  m_state.dc->StretchDIBits(left, top, right - left, bottom - top, 0, 0, h.biWidth, std::abs(long(h.biHeight)),
                            bitmap.bits.data(), &bitmap.info, DIB_RGB_COLORS, SRCCOPY);
}

void CPrintLayout::PrintBitmap(double top, double left, double bottom, double right, const CString& path) {
  PrintBitmap(InchesToUnits(top, false), InchesToUnits(left, true), InchesToUnits(bottom, false),
              InchesToUnits(right, true), path);
}

}  // namespace hmi::shell
