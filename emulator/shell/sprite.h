// Sprites: bitmaps with a position, a stacking order and a transparent
// colour, drawn into another bitmap and hit-tested; their moves report the
// areas they leave and enter to the screen's dirty list. The emulator keeps
// one: the 2 x 2 marker that start-up puts into the document's list.
#pragma once

#include "emulator/shell/panelbitmap.h"
#include "platform/base/clist.h"

namespace hmi::shell {

class ScreenRoad;
class CSpriteList;
class CSpriteListNotify;

class CSprite : public CDIB {
  DECLARE_SERIAL(CSprite)

 public:
  CSprite() = default;

  virtual INT GetX() const { return m_x; }
  virtual INT GetY() const { return m_y; }
  virtual INT GetZ() const { return m_z; }
  // Draws the sprite (inside `clip` when given) into the target; transparent
  // pixels leave the target's. FALSE when nothing lies inside the clip.
  virtual BOOL Render(CDIB& target, const CRect* clip) const;
  virtual BOOL HitTest(INT px, INT py) const;
  virtual void SetPosition(INT x, INT y);
  virtual void SetZ(INT z);
  virtual void SetNotify(CSpriteListNotify* notify) { m_notify = notify; }
  // The transparent index becomes the pixel at (0, 0).
  virtual void TakeCornerTransparency();

  BOOL LoadPath(LPCTSTR path) override;
  BOOL LoadFile(CFile& file) override;
  BOOL MapColors(const CPalette* palette) override;
  CRect GetRect() const override { return CRect(m_x, m_y, m_x + GetWidth(), m_y + GetHeight()); }
  void Serialize(CArchive& ar) override;

  // The marker of start-up: 2 x 2, transparent index 128.
  BOOL CreateMarker();
  INT GetTransparent() const { return m_transparent; }
  CSpriteListNotify* GetNotify() const { return m_notify; }

 protected:
  // Where the shown pixels start inside the bitmap (a cell of a phased sprite).
  virtual CPoint SourceOrigin() const { return CPoint(0, 0); }
  void Notify(UINT flags, const CRect* a, const CRect* b);

  INT m_x = 0;
  INT m_y = 0;
  INT m_z = 50;
  INT m_transparent = 0;
  CSpriteListNotify* m_notify = nullptr;
};

// A sprite that shows one cell of a grid cut from its bitmap.
class CPhasedSprite : public CSprite {
  DECLARE_SERIAL(CPhasedSprite)

 public:
  CPhasedSprite();

  virtual INT GetCellRows() const { return m_cellRows; }
  virtual INT GetCellColumns() const { return m_cellColumns; }
  virtual INT GetRow() const { return m_row; }
  virtual INT GetColumn() const { return m_column; }
  // FALSE (grid unchanged) for a count of 0 or less or a cell of no pixels.
  virtual BOOL SetCellRows(INT rows);
  virtual BOOL SetCellColumns(INT columns);
  // FALSE for a cell outside the grid or the one shown already.
  virtual BOOL SetRow(INT row);
  virtual BOOL SetColumn(INT column);

  INT GetWidth() const override { return m_cellWidth; }
  INT GetHeight() const override { return m_cellHeight; }
  void TakeCornerTransparency() override;
  void Serialize(CArchive& ar) override;

 protected:
  CPoint SourceOrigin() const override { return CPoint(m_column * m_cellWidth, m_row * m_cellHeight); }

 private:
  INT m_cellRows = 1;
  INT m_cellColumns = 1;
  INT m_row = 0;
  INT m_column = 0;
  INT m_cellHeight = 0;
  INT m_cellWidth = 0;
};

// A phased sprite with five more numbers for the program's own use; it keeps
// a plain sprite's archive form.
class CMySprite : public CPhasedSprite {
  DECLARE_SERIAL(CMySprite)

 public:
  void Serialize(CArchive& ar) override { CSprite::Serialize(ar); }
  INT m_values[5] = {};
};

// Receives a sprite's changes: reorders the list and puts the areas into the
// view's dirty list.
class CSpriteListNotify {
 public:
  // flags bit 0: the stacking order changed (reorder, area a); bit 1: the
  // sprite moved (areas a and b); bit 2 alone: nothing.
  void Change(CSprite* sprite, UINT flags, const CRect* a, const CRect* b);
  CSpriteList* m_list = nullptr;
  ScreenRoad* m_view = nullptr;
};

// Sprites in ascending stacking order; the list owns them.
class CSpriteList : public CObList {
 public:
  CSpriteList() { m_notify.m_list = this; }
  ~CSpriteList();
  // Before the first sprite of at least the same z, else at the tail.
  void Insert(CSprite* sprite);
  // The sprite, or null when it was not in the list.
  CSprite* Remove(CSprite* sprite);
  void Reorder(CSprite* sprite);
  void RemoveAll();
  void Serialize(CArchive& ar);
  CSprite* SpriteAt(POSITION& pos) const { return static_cast<CSprite*>(GetNext(pos)); }
  CSpriteListNotify& NotifyObject() { return m_notify; }

 private:
  CSpriteListNotify m_notify;
};

// Makes the sprite classes known to the archive by name (the bitmap class
// itself is never stored as an object of its own).
void RegisterSpriteClasses();

}  // namespace hmi::shell
