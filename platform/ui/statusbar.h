// The status bar: a message pane (ID_SEPARATOR) and indicator panes whose
// texts come from the string table and whose update handlers may change
// them. A pane's label is written only when its text or its disabled state
// (SBPS_DISABLED: the text kept, none shown) changes.
#pragma once

#include <vector>

#include "platform/ui/controlbar.h"

class QLabel;

constexpr UINT SBPS_NORMAL = 0x0;
constexpr UINT SBPS_NOBORDERS = 0x100;
constexpr UINT SBPS_STRETCH = 0x800;
constexpr UINT SBPS_DISABLED = 0x4000000;

class CStatusBar : public CControlBar {
 public:
  ~CStatusBar() override;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = 0xE801);
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
  CString GetPaneText(int nIndex) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  QWidget* DockWidget() const override { return m_row ? m_row.data() : m_widget.data(); }

 private:
  struct Pane {
    UINT id;
    UINT style;
    QLabel* label;
    CString text;  // kept while the pane is disabled
  };
  void ShowPane(Pane& pane);
  std::vector<Pane> m_panes;
  QPointer<QWidget> m_row;  // the row of a frame's second and later status bars
};
