// The emulator's main window: the frame menu, two status bars (only in the
// plain window on a desktop larger than 640 x 480), the palette messages for
// the view, and the boot-ROM notice that rotates every 2 seconds while the
// panel reports an old boot ROM.
#pragma once

#include <memory>

#include "platform/ui/framewnd.h"
#include "platform/ui/statusbar.h"

namespace hmi::shell {

inline constexpr UINT kStatusPaneCount = 10;
inline constexpr UINT kInfoPaneCount = 4;
inline constexpr UINT_PTR kNoticeTimer = 3;
inline constexpr UINT kNoticeMs = 2000;
inline constexpr UINT kPanePopOut = 0x200;

// The four boot-ROM notices and whether each shows popped out.
const char* BootRomNotice(INT step, bool* popOut);

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnDestroy() override;
  // The view writes the title; the document adds nothing to it.
  void OnUpdateFrameTitle(BOOL) override {}

  void InitStatusPanes();
  void InitInfoPanes();
  BOOL SetStatusText(INT pane, LPCTSTR text);
  void SetInfoText(INT pane, LPCTSTR text);
  CString GetStatusText(INT pane) const;
  CString GetInfoText(INT pane) const;
  BOOL HasStatusBars() const { return m_barsCreated; }
  INT NoticeStep() const { return m_noticeStep; }
  LRESULT OnPaletteChanged(CWnd* pFocusWnd);
  BOOL OnQueryNewPalette();
  // A change of the desktop: the view places the window again.
  void OnSettingChange();
  // Help > Help Topics: the help file at its index.
  void OnHelpTopics();

 private:
  INT m_noticeStep = 0;
  CStatusBar m_statusBar;
  CStatusBar m_infoBar;
  BOOL m_barsCreated = FALSE;
  DECLARE_MESSAGE_MAP()
};

// The height of both status bars once made (0 before), for the window's size.
INT StatusBarsHeight();

}  // namespace hmi::shell
