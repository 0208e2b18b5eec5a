// The font editor's document: one ASCII font as a table of glyph cells laid
// out 8 to a row on the editor's page, the glyph copy buffer (the record past
// the last glyph), the pixel painter, and loading and saving of the font file.
#pragma once

#include <memory>
#include <vector>

#include "fontmaker/fontlayout.h"
#include "fontmaker/glyphcell.h"
#include "platform/base/types.h"
#include "platform/ui/document.h"

class CArchive;
class CBitmap;
class CDC;
class CCmdUI;

// Edit > Copy and Edit > Paste.
inline constexpr UINT kIdEditCopy = 57634;
inline constexpr UINT kIdEditPaste = 57637;

class CLettrixDoc : public CDocument {
  DECLARE_DYNCREATE(CLettrixDoc)

 public:
  CLettrixDoc();
  ~CLettrixDoc() override;

  // Rebuilds an empty glyph table for a font type; an unknown code keeps the
  // current glyph size and rebuilds the table empty.
  void SetFontType(int type);

  // Saves the font file, or loads one; a file whose length is no font's shows
  // "Fon Format Error" and is refused with the table as it was.
  void Serialize(CArchive& ar) override;
  // The load without the message: FALSE when the length selects no font type.
  BOOL LoadFont(CArchive& ar);
  void SaveFont(CArchive& ar) const;

  // Applies the paint mode to the pixel under page point (x, y) of a glyph's
  // enlarged cell; 1 when the cell must be redrawn.
  int PaintPixel(int glyph, int x, int y);
  // The painter starts afresh (mouse released): the same pixel can change again.
  void ResetLastPainted() { m_layout.lastPaintedByte = -1; }

  // Draws glyph i's cell when it lies in the visible rows: its frame, its
  // code and its pixels in the view mode (enlarged, or lit pixels at x1 to x4).
  void DrawGlyphCell(CDC* pDC, int i);
  // View mode 0 edit, 1 to 4 overview at that zoom (offsets follow).
  void SetViewMode(int mode);
  // Clears every byte of a glyph; the document is not marked modified.
  void ClearGlyph(int glyph);

  void SelectGlyph(int glyph);
  void OnEditCopy();
  void OnEditPaste();
  BOOL CanPaste() const { return m_layout.copyFilled; }
  void OnUpdateEditCopy(CCmdUI* pCmdUI);
  void OnUpdateEditPaste(CCmdUI* pCmdUI);

  int GetGlyphCount() const { return m_layout.glyphCount; }
  FontLayout& GetLayout() { return m_layout; }
  const FontLayout& GetLayout() const { return m_layout; }
  // Glyph i's cell, or the copy buffer at GetGlyphCount(); null outside.
  const GlyphCell* GetGlyph(int i) const;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void BuildTable();
  void SetOverviewOffsets(int zoom);

  FontLayout m_layout;
  int m_loadLength = 8;
  std::vector<GlyphCell> m_glyphs;  // glyph count + 1; the last is the copy buffer
  std::unique_ptr<CBitmap> m_pixelOff;  // an unlit enlarged pixel
  std::unique_ptr<CBitmap> m_pixelOn;   // a lit one
};
