/*
 * Draws positioned bitmaps with one see-through palette index and keeps them in a list sorted by
 * z. Loading, recolouring or unarchiving a sprite ends in the virtual TakeCornerTransparency,
 * which picks that index again and, in a phased sprite, drops the cell grid, so a grid has to be
 * set after the picture. The setters for position, z and cell store the value first and then call
 * Notify, which forwards to the object the list attached on insertion; that object re-sorts the
 * list or hands areas to the view. The list deletes the sprites it still holds when it is emptied
 * or destroyed.
 */
#include "emulator/shell/sprite.h"

#include "emulator/shell/screenroad.h"
#include "platform/base/carchive.h"

namespace hmi::shell {

IMPLEMENT_SERIAL(CSprite, CDIB, 0)
IMPLEMENT_SERIAL(CPhasedSprite, CSprite, 0)
IMPLEMENT_SERIAL(CMySprite, CPhasedSprite, 0)

// ---- CSprite -----------------------------------------------------------------

void CSprite::TakeCornerTransparency() {
  const BYTE* corner = PixelAddress(0, 0);
  m_transparent = corner ? *corner : 0;
}

BOOL CSprite::CreateMarker() {
  if (!Create(2, 2)) return FALSE;
  // In a phased sprite this also resets the grid to the new bitmap; the index it picks is replaced
  // at once by the fixed 128.
  TakeCornerTransparency();
  m_transparent = 128;
  return TRUE;
}

BOOL CSprite::LoadPath(LPCTSTR path) {
  // The index is picked again even after a failed load; with no pixel at (0, 0) it becomes 0.
  const BOOL ok = CDIB::LoadPath(path);
  TakeCornerTransparency();
  return ok;
}

BOOL CSprite::LoadFile(CFile& file) {
  const BOOL ok = CDIB::LoadFile(file);
  TakeCornerTransparency();
  return ok;
}

BOOL CSprite::MapColors(const CPalette* palette) {
  const BOOL ok = CDIB::MapColors(palette);
  TakeCornerTransparency();
  return ok;
}

BOOL CSprite::Render(CDIB& target, const CRect* clip) const {
  CRect r = GetRect();
  if (clip) r &= *clip;
  if (r.IsRectEmpty()) return FALSE;
  const CPoint origin = SourceOrigin();
  // The source point is the offset of the clipped area inside the sprite plus the start of the
  // cell: with m_x 10, a clip from 14 and a cell starting at 16, reading begins at column 14 - 10
  // + 16 = 20.
  CopyBits(target, r.left, r.top, r.Width(), r.Height(), r.left - m_x + origin.x, r.top - m_y + origin.y,
           m_transparent);
  return TRUE;
}

BOOL CSprite::HitTest(INT px, INT py) const {
  if (!(m_x < px && px < m_x + GetWidth() && m_y < py && py < m_y + GetHeight())) return FALSE;
  const CPoint origin = SourceOrigin();
  const BYTE* pixel = PixelAddress(px - m_x + origin.x, py - m_y + origin.y);
  return pixel && *pixel != BYTE(m_transparent);
}

void CSprite::Notify(UINT flags, const CRect* a, const CRect* b) {
  if (m_notify) m_notify->Change(this, flags, a, b);
}

void CSprite::SetPosition(INT x, INT y) {
  // Taken before the move, because the area left behind needs repainting as well as the one
  // entered.
  const CRect old = GetRect();
  m_x = x;
  m_y = y;
  const CRect now = GetRect();
  Notify(2, &now, &old);
}

void CSprite::SetZ(INT z) {
  // Insert puts a sprite ahead of others with the same z, so reordering for an unchanged z would
  // shuffle equals.
  if (z == m_z) return;
  m_z = z;
  const CRect now = GetRect();
  Notify(1, &now, nullptr);
}

void CSprite::Serialize(CArchive& ar) {
  CDIB::Serialize(ar);
  if (ar.IsStoring()) {
    ar << LONG(m_x) << LONG(m_y) << LONG(m_z);
  } else {
    LONG x, y, z;
    ar >> x >> y >> z;
    m_x = x;
    m_y = y;
    m_z = z;
    TakeCornerTransparency();
  }
}

// ---- CPhasedSprite --------------------------------------------------------------

CPhasedSprite::CPhasedSprite() : m_cellHeight(BitmapHeight()), m_cellWidth(BitmapWidth()) {}

void CPhasedSprite::TakeCornerTransparency() {
  CSprite::TakeCornerTransparency();
  m_cellRows = m_cellColumns = 1;
  m_row = m_column = 0;
  m_cellHeight = BitmapHeight();
  m_cellWidth = BitmapWidth();
}

BOOL CPhasedSprite::SetCellRows(INT rows) {
  // The division drops the remainder: 100 lines in 3 rows give cells of 33 lines, and the last
  // line is in no cell. More rows than lines would give cells of height 0 and are refused.
  if (rows <= 0 || BitmapHeight() / rows <= 0) return FALSE;
  m_cellRows = rows;
  m_cellHeight = BitmapHeight() / rows;
  m_row = 0;
  return TRUE;
}

BOOL CPhasedSprite::SetCellColumns(INT columns) {
  if (columns <= 0 || BitmapWidth() / columns <= 0) return FALSE;
  m_cellColumns = columns;
  m_cellWidth = BitmapWidth() / columns;
  m_column = 0;
  return TRUE;
}

BOOL CPhasedSprite::SetRow(INT row) {
  if (row < 0 || row >= m_cellRows || row == m_row) return FALSE;
  m_row = row;
  const CRect now = GetRect();
  Notify(4, &now, nullptr);
  return TRUE;
}

BOOL CPhasedSprite::SetColumn(INT column) {
  if (column < 0 || column >= m_cellColumns || column == m_column) return FALSE;
  m_column = column;
  const CRect now = GetRect();
  Notify(4, &now, nullptr);
  return TRUE;
}

void CPhasedSprite::Serialize(CArchive& ar) {
  CSprite::Serialize(ar);
  if (ar.IsStoring()) {
    ar << LONG(m_cellRows) << LONG(m_cellColumns) << LONG(m_row) << LONG(m_column);
  } else {
    LONG rows, columns, row, column;
    ar >> rows >> columns >> row >> column;
    // The base class has just reset the grid to one cell, so the counts must come before the
    // positions: SetRow and SetColumn check against them.
    SetCellRows(rows);
    SetCellColumns(columns);
    SetRow(row);
    SetColumn(column);
  }
}

// ---- The list ----------------------------------------------------------------

void CSpriteListNotify::Change(CSprite* sprite, UINT flags, const CRect* a, const CRect* b) {
  auto dirty = [this](const CRect* r) {
    if (m_view && r) m_view->AddDirtyRect({r->left, r->top, r->right, r->bottom});
  };
  if (flags & 1) {
    if (m_list) m_list->Reorder(sprite);
    dirty(a);
  }
  if (flags & 2) {
    dirty(a);
    dirty(b);
  }
}

CSpriteList::~CSpriteList() { RemoveAll(); }

void CSpriteList::Insert(CSprite* sprite) {
  sprite->SetNotify(&m_notify);
  for (POSITION pos = GetHeadPosition(); pos;) {
    // SpriteAt advances pos, so the node being compared is remembered here for InsertBefore.
    const POSITION at = pos;
    if (SpriteAt(pos)->GetZ() >= sprite->GetZ()) {
      InsertBefore(at, sprite);
      return;
    }
  }
  AddTail(sprite);
}

CSprite* CSpriteList::Remove(CSprite* sprite) {
  // Ownership passes to the caller, who has to delete the sprite or insert it again.
  const POSITION at = Find(sprite);
  if (!at) return nullptr;
  RemoveAt(at);
  return sprite;
}

void CSpriteList::Reorder(CSprite* sprite) {
  // A sprite that is not in the list is left out rather than added.
  if (Remove(sprite)) Insert(sprite);
}

void CSpriteList::RemoveAll() {
  while (!IsEmpty()) delete static_cast<CSprite*>(RemoveHead());
}

void CSpriteList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CObList::Serialize(ar);
    return;
  }
  // Loaded sprites are appended in stored order without sorting, after those already in the list;
  // null entries are skipped.
  for (DWORD n = ar.ReadCount(); n > 0; --n) {
    auto* sprite = static_cast<CSprite*>(ar.ReadObject(RUNTIME_CLASS(CSprite)));
    if (!sprite) continue;
    sprite->SetNotify(&m_notify);
    AddTail(sprite);
  }
}

void RegisterSpriteClasses() {
  RegisterRuntimeClasses({RUNTIME_CLASS(CSprite), RUNTIME_CLASS(CPhasedSprite), RUNTIME_CLASS(CMySprite)});
}

}  // namespace hmi::shell
