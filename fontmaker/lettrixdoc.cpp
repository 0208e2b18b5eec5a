/*
 * Keeps one ASCII font in memory as glyph bitmaps, draws them as cells on a page, and changes them
 * pixel by pixel. Choosing a font type fixes the geometry and rebuilds the table, so loading first
 * derives the type from the file length and then fills the fresh cells. Drawing, painting,
 * selection and copying share one layout record, which the view also writes: the visible area and
 * the paint mode there must be current before a draw or a paint.
 */
#include "fontmaker/lettrixdoc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fontmaker/lettrixids.h"
#include "formats/asciifont.h"
#include "platform/gdi/cbitmap.h"
#include "platform/gdi/cdc.h"
#include "platform/base/carchive.h"
#include "platform/base/carchiveexception.h"
#include "platform/base/cuserexception.h"
#include "platform/base/cfile.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/messagebox.h"

namespace af = hmi::asciifont;

namespace {

constexpr int kColumns = 8;
constexpr int kSmallCell = 160;
constexpr int kLargeCell = 240;

// Colours of a cell (0x00BBGGRR).
constexpr COLORREF kSelectedFill = 0x008000;
constexpr COLORREF kCellFill = 0x808080;
constexpr COLORREF kCellFrameTopLeft = 0x0000FF;
constexpr COLORREF kCellFrameBottomRight = 0x008019;
constexpr COLORREF kLabelColor = 0x80FF02;
constexpr COLORREF kLitOverview = 0xFFFFFF;

// Edit mode shows a font pixel as 8 x 8 screen pixels, so a 24-high glyph needs 24 * 8 = 192 and
// would not fit the small cell of 160, while a 16-high one needs 128.
int CellFor(const af::FontGeometry& g) { return g.height == 24 ? kLargeCell : kSmallCell; }

}  // namespace

IMPLEMENT_DYNCREATE(CLettrixDoc, CDocument)

BEGIN_MESSAGE_MAP(CLettrixDoc, CDocument)
  ON_COMMAND(kIdEditCopy, OnEditCopy)
  ON_COMMAND(kIdEditPaste, OnEditPaste)
  ON_UPDATE_COMMAND_UI(kIdEditCopy, OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(kIdEditPaste, OnUpdateEditPaste)
END_MESSAGE_MAP()

CLettrixDoc::CLettrixDoc() : m_pixelOff(std::make_unique<CBitmap>()), m_pixelOn(std::make_unique<CBitmap>()) {
  SetFontType(af::kType8x8);
  m_pixelOff->LoadBitmap(hmi::lettrix::IDB_PIXEL_OFF);
  m_pixelOn->LoadBitmap(hmi::lettrix::IDB_PIXEL_ON);
}

CLettrixDoc::~CLettrixDoc() = default;

void CLettrixDoc::SetFontType(int type) {
  if (const std::optional<af::FontGeometry> g = af::GeometryOf(type)) {
    m_layout.glyphHeight = g->height;
    m_layout.glyphWidth = g->width;
    m_layout.cellWidth = m_layout.cellHeight = CellFor(*g);
    m_layout.columns = kColumns;
    m_layout.glyphCount = g->glyphCount;
    m_layout.rows = (g->glyphCount + kColumns - 1) / kColumns;
    m_loadLength = g->loadBytes;
  }
  BuildTable();
}

void CLettrixDoc::BuildTable() {
  FontLayout& l = m_layout;
  l.pageLeft = l.pageTop = 0;
  l.pageRight = l.columns * l.cellWidth;
  l.pageBottom = l.rows * l.cellHeight;
  l.viewMode = kViewEdit;
  l.copyFilled = FALSE;
  l.pixelHeight = l.pixelWidth = 8;
  l.selectedColumn = l.selectedRow = l.selectedGlyph = -1;
  l.lastPaintedByte = -1;
  l.paintMode = kPaintNone;

  // Centres the enlarged glyph in its cell. For 8 x 16 in a 160 cell that gives (160 - 64) / 2 =
  // 48 across and (160 - 128) / 2 = 16 down.
  l.editX = std::max(0, (l.cellWidth - l.glyphWidth * 8) / 2);
  l.editY = std::max(0, (l.cellHeight - l.glyphHeight * 8) / 2);
  l.editRight = l.editX + l.glyphWidth * 8;
  l.editBottom = l.editY + l.glyphHeight * 8;
  SetOverviewOffsets(1);

  const int size = l.glyphWidth * l.glyphHeight / 8;
  std::vector<GlyphCell> table(size_t(l.glyphCount) + 1);
  // The loop runs one past the last glyph to make the copy buffer too. It gets a place on the page
  // like the others, but drawing and hit testing stop before it.
  for (int i = 0; i <= l.glyphCount; ++i) {
    GlyphCell& cell = table[size_t(i)];
    cell.index = i;
    cell.column = i % kColumns;
    cell.row = i / kColumns;
    cell.left = cell.column * l.cellWidth;
    cell.top = cell.row * l.cellHeight;
    cell.right = cell.left + l.cellWidth;
    cell.bottom = cell.top + l.cellHeight;
    cell.size = size;
    cell.loadLength = m_loadLength;
    // LoadFont reads loadLength bytes straight into this buffer, so that length must not exceed
    // size + 1.
    cell.data.assign(size_t(size) + 1, 0);
  }
  // Replacing the table frees the old cells, so a pointer obtained from GetGlyph must not be kept
  // across a change of font type.
  m_glyphs = std::move(table);
  l.totalGlyphBytes = size * l.glyphCount;
  UpdateAllViews(nullptr);
}

void CLettrixDoc::SetOverviewOffsets(int zoom) {
  FontLayout& l = m_layout;
  l.overviewX = (l.cellWidth - l.glyphWidth * zoom) / 2;
  l.overviewY = (l.cellHeight - l.glyphHeight * zoom) / 2;
  l.overviewRight = l.overviewX + l.glyphWidth * zoom;
  l.overviewBottom = l.overviewY + l.glyphHeight * zoom;
}

void CLettrixDoc::SetViewMode(int mode) {
  if (mode < kViewEdit || mode > kViewOverview4) return;
  m_layout.viewMode = mode;
  if (mode != kViewEdit) SetOverviewOffsets(mode);
}

void CLettrixDoc::ClearGlyph(int glyph) {
  if (glyph < 0 || glyph >= m_layout.glyphCount) return;
  GlyphCell& cell = m_glyphs[size_t(glyph)];
  std::fill_n(cell.data.begin(), cell.size, BYTE(0));
}

void CLettrixDoc::DrawGlyphCell(CDC* pDC, int i) {
  const FontLayout& l = m_layout;
  if (i < 0 || i >= l.glyphCount) return;
  const GlyphCell& cell = m_glyphs[size_t(i)];
  if (cell.top > l.visibleBottom || cell.bottom < l.visibleTop) return;
  CRect rect(cell.left, cell.top, cell.right, cell.bottom);
  if (i == l.selectedGlyph) {
    pDC->FillSolidRect(&rect, kSelectedFill);
    pDC->Draw3dRect(&rect, 0, 0);
  } else {
    pDC->FillSolidRect(&rect, kCellFill);
    pDC->Draw3dRect(&rect, kCellFrameTopLeft, kCellFrameBottomRight);
  }
  char label[32];
  std::snprintf(label, sizeof label, "Ascii code: 0x%02X", i);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF oldColor = pDC->SetTextColor(kLabelColor);
  pDC->TextOut(cell.left, cell.top, label, int(std::strlen(label)));
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(oldMode);

  CDC pixels;
  CBitmap* old = nullptr;
  const bool edit = l.viewMode == kViewEdit;
  if (edit) pixels.CreateCompatibleDC(pDC);
  for (int y = 0; y < l.glyphHeight; ++y) {
    for (int x = 0; x < l.glyphWidth; ++x) {
      const af::GlyphBit bit = af::PixelBit(l.glyphWidth, x, y);
      const bool lit = (cell.data[size_t(bit.byte)] & bit.mask) != 0;
      if (edit) {
        CBitmap* picture = lit ? m_pixelOn.get() : m_pixelOff.get();
        if (!picture->GetSafeHandle()) continue;
        CBitmap* was = pixels.SelectObject(picture);
        // The first selection returns the memory DC's own bitmap, later ones return a pixel
        // picture. The first is put back at the end, so the document's bitmaps are not left
        // selected in a DC that is going away.
        if (!old) old = was;
        pDC->BitBlt(cell.left + l.editX + 8 * x, cell.top + l.editY + 8 * y, 8, 8, &pixels, 0, 0, SRCCOPY);
      } else if (lit) {
        // An overview mode's number is also its zoom, so a lit pixel at x3 is a 3 x 3 square;
        // unlit ones show the cell fill.
        const int z = l.viewMode;
        pDC->FillSolidRect(cell.left + l.overviewX + z * x, cell.top + l.overviewY + z * y, z, z, kLitOverview);
      }
    }
  }
  if (old) pixels.SelectObject(old);
}

const GlyphCell* CLettrixDoc::GetGlyph(int i) const {
  if (i < 0 || i > m_layout.glyphCount) return nullptr;
  return &m_glyphs[size_t(i)];
}

void CLettrixDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    SaveFont(ar);
  } else if (!LoadFont(ar)) {
    AfxMessageBox("Fon Format Error", MB_OK);
    // The open fails: a document left titled with the refused file would
    // overwrite it with the old font on the next save. The user has been
    // told, so the open says nothing more.
    AfxThrowUserException();
  }
}

void CLettrixDoc::SaveFont(CArchive& ar) const {
  for (int i = 0; i < m_layout.glyphCount; ++i) {
    const GlyphCell& cell = m_glyphs[size_t(i)];
    // Writes bare glyph bytes without a header or the spare byte, so the file length alone must
    // tell the font type on loading.
    ar.Write(cell.data.data(), UINT(cell.size));
  }
}

BOOL CLettrixDoc::LoadFont(CArchive& ar) {
  CFile* file = ar.GetFile();
  // The length is checked before the table is touched, which is what leaves the current font
  // intact when a file is refused. No file counts as length 0.
  const std::optional<int> type = af::TypeForFileLength(file ? file->GetLength() : 0);
  if (!type) return FALSE;
  SetFontType(*type);
  for (int i = 0; i < m_layout.glyphCount; ++i) {
    GlyphCell& cell = m_glyphs[size_t(i)];
    if (ar.Read(cell.data.data(), UINT(cell.loadLength)) != UINT(cell.loadLength)) {
      AfxThrowArchiveException(CArchiveException::endOfFile);
    }
  }
  return TRUE;
}

int CLettrixDoc::PaintPixel(int glyph, int x, int y) {
  FontLayout& l = m_layout;
  // A repeated report of the same point does nothing. The point is remembered even if it misses
  // the glyph, and the view forgets it on button release so that a second click on the spot
  // counts.
  if (x == l.lastMouseX && y == l.lastMouseY) return 0;
  l.lastMouseX = x;
  l.lastMouseY = y;
  if (l.viewMode != kViewEdit || glyph < 0 || glyph >= l.glyphCount) return 0;
  GlyphCell& cell = m_glyphs[size_t(glyph)];
  const int dx = x - cell.left;
  const int dy = y - cell.top;
  if (dx < l.editX || dx >= l.editRight || dy < l.editY || dy >= l.editBottom) return 0;

  // Eight screen pixels make one font pixel: with an 8 x 8 glyph editX is 48, so a point 70 from
  // the cell's left edge is column (70 - 48) / 8 = 2.
  const af::GlyphBit bit = af::PixelBit(l.glyphWidth, (dx - l.editX) / 8, (dy - l.editY) / 8);
  // Without this, a drag inside one enlarged pixel would flip it at each new point in toggle mode.
  if (bit.byte == l.lastPaintedByte && bit.bit == l.lastPaintedBit) return 0;
  BYTE& b = cell.data[size_t(bit.byte)];
  switch (l.paintMode) {
    case kPaintToggle: b ^= bit.mask; break;
    case kPaintOn: b |= bit.mask; break;
    case kPaintOff: b &= BYTE(~bit.mask); break;
    default: break;
  }
  l.lastPaintedByte = bit.byte;
  l.lastPaintedBit = bit.bit;
  SetModifiedFlag();
  return 1;
}

void CLettrixDoc::SelectGlyph(int glyph) {
  FontLayout& l = m_layout;
  if (glyph < 0 || glyph >= l.glyphCount) {
    l.selectedColumn = l.selectedRow = l.selectedGlyph = -1;
    return;
  }
  l.selectedGlyph = glyph;
  l.selectedColumn = glyph % l.columns;
  l.selectedRow = glyph / l.columns;
}

void CLettrixDoc::OnEditCopy() {
  if (m_layout.selectedGlyph < 0) return;
  const GlyphCell& from = m_glyphs[size_t(m_layout.selectedGlyph)];
  // Cells of one table share a size, so the copy fits; a new table clears copyFilled, so bytes of
  // another font size can't be pasted.
  std::copy_n(from.data.begin(), from.size, m_glyphs.back().data.begin());
  m_layout.copyFilled = TRUE;
}

void CLettrixDoc::OnEditPaste() {
  if (m_layout.selectedGlyph < 0 || !m_layout.copyFilled) return;
  GlyphCell& to = m_glyphs[size_t(m_layout.selectedGlyph)];
  std::copy_n(m_glyphs.back().data.begin(), to.size, to.data.begin());
  m_layout.copyFilled = FALSE;  // a copy is pasted once
  SetModifiedFlag();
  UpdateAllViews(nullptr);
}

void CLettrixDoc::OnUpdateEditCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CLettrixDoc::OnUpdateEditPaste(CCmdUI* pCmdUI) { pCmdUI->Enable(m_layout.copyFilled); }
