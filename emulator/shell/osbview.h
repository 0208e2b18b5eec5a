// The off-screen view: the panel screen kept as an 8-bit bitmap of palette
// indices (the screen road's), the palette built from the background, the
// bezel picture around the screen in bezel mode, and the blit of a dirty
// area to the window. Render (the copy from the frame buffer) belongs to the
// view that derives from it. Draw may be called from the thread that runs the
// kernel: it only hands the area to the GUI thread, whose paint copies the
// off-screen bitmap into the window.
#pragma once

#include <memory>

#include "emulator/kernel/kernelhost.h"
#include "emulator/shell/panelbitmap.h"
#include "platform/gdi/cbitmap.h"
#include "platform/ui/view.h"

namespace hmi::shell {

class ScreenRoad;

// The bezel picture: empty until a file is loaded.
class CBezelBitmap : public CBitmap {
 public:
  // Deletes the current picture and loads the file at its own size; FALSE
  // (and empty) when it cannot be read.
  BOOL LoadFromFile(LPCTSTR fileName);
};

// Where the off-screen bitmap goes in the window: the screen class and bezel
// mode decide the origin.
struct ScreenPlacement {
  bool bBezel = false;
  INT nScreenClass = 0;
  CPoint ptBezel;
};

class COSBView : public CView {
  DECLARE_DYNAMIC(COSBView)

 public:
  COSBView();
  ~COSBView() override;

  // The road that holds the off-screen bitmap and the dirty list.
  void SetScreenRoad(ScreenRoad* road) { m_road = road; }
  ScreenRoad* GetScreenRoad() const { return m_road; }
  // Palette from the background's colours and an off-screen bitmap of its
  // size; FALSE without colours.
  BOOL Create(const CDIB& background);
  // Blits the area (the whole screen for null) to the window.
  void Draw(const KernelRect* rect);
  void AddDirtyRect(const KernelRect& rect);
  BOOL DrawDirtyRects();
  void ClearDirtyRects();
  // Fills the off-screen bitmap; nothing here.
  virtual void Render(const KernelRect*) {}

  void OnDraw(CDC* pDC) override;
  void OnUpdate(CView*, LPARAM, CObject*) override;
  void OnInitialUpdate() override {}
  // The palette message of the frame: 1 when entries changed (the view is
  // then invalidated).
  BOOL OnQueryNewPalette();
  void OnPaletteChanged(CWnd* pFocusWnd);

  CBezelBitmap& BezelPicture() { return m_bezel; }
  const ScreenPlacement& Placement() const { return m_placement; }
  void SetPlacement(const ScreenPlacement& placement) { m_placement = placement; }
  CDIBPalette* Palette() { return m_palette.get(); }
  // The client area a panel rectangle lands on (exclusive edges).
  CRect TargetArea(const KernelRect& rect) const;

 protected:
  ScreenRoad* m_road = nullptr;
  CBezelBitmap m_bezel;
  ScreenPlacement m_placement;
  std::unique_ptr<CDIBPalette> m_palette;
  // Cleared when the view goes, so areas posted by another thread find no view.
  std::shared_ptr<bool> m_alive;
};

}  // namespace hmi::shell
