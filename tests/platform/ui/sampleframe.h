// A small multiple-document program for the framework tests: each class
// records the commands it handles, so a test sees where routing stopped.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/cmdui.h"
#include "platform/ui/document.h"
#include "platform/ui/mdiframewnd.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/view.h"
#include "platform/ui/winapp.h"

enum : UINT {
  IDR_MAINFRAME = 9300,
  IDR_SAMPLETYPE = 9301,
  IDR_MENUTYPE = 9302,   // a document type with a menu of its own
  ID_CMD_SHARED = 9310,  // handled by view, document, frame and application
  ID_CMD_DOC = 9311,     // handled by document and application
  ID_CMD_APP = 9312,     // handled by the application only
  ID_CMD_NONE = 9313,    // handled by nobody
  ID_CMD_TOGGLE = 9314,  // checked by the view's update handler
  ID_INDICATOR_MODE = 9320,
};

extern std::vector<std::string> g_handled;

class CSampleApp : public CWinApp {
 public:
  CSampleApp() : CWinApp("Sample") {}
  int m_idlePasses = 0;
  BOOL OnIdle(LONG lCount) override {
    ++m_idlePasses;
    return CWinApp::OnIdle(lCount);
  }

 protected:
  void OnShared() { g_handled.push_back("app"); }
  void OnDoc() { g_handled.push_back("app"); }
  void OnApp() { g_handled.push_back("app"); }
  DECLARE_MESSAGE_MAP()
};

class CSampleDoc : public CDocument {
  DECLARE_DYNCREATE(CSampleDoc)

 public:
  int m_value = 0;

 protected:
  void OnShared() { g_handled.push_back("doc"); }
  void OnDoc() { g_handled.push_back("doc " + std::string(GetTitle().GetString())); }
  DECLARE_MESSAGE_MAP()
};

class CSampleView : public CView {
  DECLARE_DYNCREATE(CSampleView)

 public:
  void OnDraw(CDC*) override {}
  bool m_toggle = true;
  bool m_sharedEnabled = false;

 protected:
  void OnShared() { g_handled.push_back("view"); }
  void OnUpdateShared(CCmdUI* pCmdUI) { pCmdUI->Enable(m_sharedEnabled); }
  void OnToggle() { m_toggle = !m_toggle; }
  void OnUpdateToggle(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_toggle ? 1 : 0); }
  // As indicators do: shown, with the text of the moment.
  void OnUpdateMode(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(m_toggle ? "ON" : "OFF");
  }
  DECLARE_MESSAGE_MAP()
};

class CSampleMainFrame : public CMDIFrameWnd {
 public:
  CStatusBar m_wndStatusBar;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

 protected:
  void OnShared() { g_handled.push_back("frame"); }
  DECLARE_MESSAGE_MAP()
};

class CSampleChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CSampleChildFrame)
};
