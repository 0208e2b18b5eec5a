/*
 * Starts the emulator and offers small helpers for desktop size, dialog colours and strings. The
 * constructor reads the bezel mode early, because CMainFrame::OnCreate asks for it while
 * InitInstance opens the document. InitInstance registers the sprite classes, sets up the
 * template, opens the one document and shows the frame.
 */
#include "emulator/shell/orvixapp.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include "emulator/shell/animdoc.h"
#include "emulator/shell/animview.h"
#include "emulator/shell/emulatorswitches.h"
#include "emulator/shell/mainframe.h"
#include "emulator/shell/orvixids.h"
#include "emulator/shell/shelldialogs.h"
#include "emulator/shell/sprite.h"
#include "emulator/shell/viewservices.h"
#include "platform/ui/dialog.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/stringtable.h"

namespace hmi::shell {

BEGIN_MESSAGE_MAP(COrvixApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT_BOX, OnAppAbout)
END_MESSAGE_MAP()

COrvixApp* OrvixApp() { return dynamic_cast<COrvixApp*>(AfxGetApp()); }

CSize DesktopSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the size is 0 x 0, so IsDesktop640 answers false.
  if (!screen) return CSize(0, 0);
  const QSize size = screen->size();
  return CSize(size.width(), size.height());
}

bool IsDesktop640() {
  const CSize size = DesktopSize();
  return size.cx == 640 && size.cy == 480;
}

void ApplyDialogColours(CDialog& dialog) {
  QWidget* w = dialog.GetQWidget();
  if (!w) return;
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, QColor(192, 192, 192));
  palette.setColor(QPalette::WindowText, Qt::black);
  w->setPalette(palette);
  // Qt does not paint a child widget's background from its palette unless this is set.
  w->setAutoFillBackground(true);
}

CString OrvixString(UINT id) { return hmi::ui::FindString(id); }

COrvixApp::COrvixApp() : CWinApp("Orvix") {
  // A missing MODE entry reads as "1".
  m_bezelMode = BezelModeOfSetting(ReadSetting(kEmulatorSection, "MODE", "1").c_str());
}

COrvixApp::~COrvixApp() {
  if (m_resources) FreeLibrary(m_resources);
}

BOOL COrvixApp::InitInstance() {
  RegisterSpriteClasses();
  // An optional resource library: its tables join the program's own.
  m_resources = LoadLibrary("OXResource.dll");
  // Must be set before LoadStdProfileSettings, which reads the recent-file list, here up to 4
  // entries, from this profile.
  m_pszProfileName = "Kovani.ini";
  LoadStdProfileSettings(4);
  AddDocTemplate(new CSingleDocTemplate(IDR_ORVIX_FRAME, RUNTIME_CLASS(CAnimDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CAnimView)));
  // A raised priority keeps the window following the mouse while the kernel
  // and link threads run; without the right to raise it, it stays.
  setpriority(PRIO_PROCESS, id_t(gettid()), -5);
  POSITION pos = GetFirstDocTemplatePosition();
  CDocTemplate* docTemplate = GetNextDocTemplate(pos);
  // A null name opens a new, empty document and creates the frame and view with it; FALSE ends the
  // program before its message loop.
  if (!docTemplate->OpenDocumentFile(nullptr)) return FALSE;
  if (!m_pMainWnd) return FALSE;
  m_pMainWnd->ShowWindow(SW_SHOW);
  m_pMainWnd->UpdateWindow();
  return TRUE;
}

void COrvixApp::OnAppAbout() {
  COrvixAboutDialog about(m_pMainWnd);
  about.DoModal();
}

}  // namespace hmi::shell
