/*
 * Connects the sample program's commands to handlers through one message map per class. Handlers
 * append their class's name to a shared list, so its contents show where a command stopped.
 */
#include "tests/platform/ui/sampleframe.h"

// Handlers only append, so entries from earlier commands remain until the list is cleared.
std::vector<std::string> g_handled;

BEGIN_MESSAGE_MAP(CSampleApp, CWinApp)
  ON_COMMAND(ID_CMD_SHARED, OnShared)
  ON_COMMAND(ID_CMD_DOC, OnDoc)
  ON_COMMAND(ID_CMD_APP, OnApp)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSampleDoc, CDocument)

BEGIN_MESSAGE_MAP(CSampleDoc, CDocument)
  ON_COMMAND(ID_CMD_SHARED, OnShared)
  ON_COMMAND(ID_CMD_DOC, OnDoc)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSampleView, CView)

BEGIN_MESSAGE_MAP(CSampleView, CView)
  ON_COMMAND(ID_CMD_SHARED, OnShared)
  ON_UPDATE_COMMAND_UI(ID_CMD_SHARED, OnUpdateShared)
  ON_COMMAND(ID_CMD_TOGGLE, OnToggle)
  ON_UPDATE_COMMAND_UI(ID_CMD_TOGGLE, OnUpdateToggle)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_MODE, OnUpdateMode)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CSampleMainFrame, CMDIFrameWnd)
  ON_COMMAND(ID_CMD_SHARED, OnShared)
END_MESSAGE_MAP()

int CSampleMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // The base goes first, and -1 makes the window's creation fail.
  if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The separator is the plain message pane; the second pane gets its text from the view's update
  // handler.
  static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_MODE};
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 2)) return -1;
  return 0;
}

IMPLEMENT_DYNCREATE(CSampleChildFrame, CMDIChildWnd)
