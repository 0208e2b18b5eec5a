// The frame's bar state in the application profile: per bar its id (so a
// program whose bars changed skips what no longer fits), its edge or its
// floating place, and whether it is shown; then the whole arrangement (the
// order of the bars on each edge, their rows and splits) and the main
// window's place and size in "<name>-Summary".
#include <QMainWindow>

#include "platform/ui/controlbar.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/winapp.h"

namespace {
CString BarSection(LPCTSTR lpszProfileName, std::size_t index) {
  CString section;
  section.Format("%s-Bar%u", lpszProfileName, unsigned(index));
  return section;
}

bool IsDockBar(UINT id) { return hmi::ui::EdgeOfDockBar(id) != 0 || id == AFX_IDW_DOCKBAR_FLOAT; }

CString SummarySection(LPCTSTR lpszProfileName) {
  CString section;
  section.Format("%s-Summary", lpszProfileName);
  return section;
}

constexpr int kLayoutVersion = 1;

// The arrangement names each bar by its id.
void NameBars(const std::vector<CControlBar*>& bars) {
  for (CControlBar* bar : bars)
    if (QWidget* dock = bar->DockWidget()) dock->setObjectName(QString("Bar%1").arg(bar->GetDlgCtrlID()));
}

QByteArray ReadBytes(CWinApp& app, const CString& section, LPCTSTR entry) {
  std::vector<BYTE> data;
  if (!app.GetProfileBinary(section, entry, data)) return {};
  return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
}

void WriteBytes(CWinApp& app, const CString& section, LPCTSTR entry, const QByteArray& bytes) {
  app.WriteProfileBinary(section, entry, reinterpret_cast<const BYTE*>(bytes.constData()), UINT(bytes.size()));
}
}  // namespace

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const {
  CWinApp* app = AfxGetApp();
  if (!app || !lpszProfileName) return;
  for (std::size_t i = 0; i < m_bars.size(); ++i) {
    const CControlBar* bar = m_bars[i];
    CString section = BarSection(lpszProfileName, i);
    app->WriteProfileInt(section, "BarID", bar->GetDlgCtrlID());
    app->WriteProfileInt(section, "Visible", bar->IsVisible() ? 1 : 0);
    UINT dockBar = bar->GetDockBarID();
    app->WriteProfileInt(section, "DockBar", int(dockBar));
    if (dockBar == AFX_IDW_DOCKBAR_FLOAT && bar->DockWidget()) {
      QPoint place = bar->DockWidget()->pos();
      app->WriteProfileInt(section, "XPos", place.x());
      app->WriteProfileInt(section, "YPos", place.y());
    }
  }
  if (QMainWindow* window = MainWindow()) {
    NameBars(m_bars);
    CString summary = SummarySection(lpszProfileName);
    WriteBytes(*app, summary, "Layout", window->saveState(kLayoutVersion));
    WriteBytes(*app, summary, "Geometry", window->saveGeometry());
  }
}

void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName) {
  CWinApp* app = AfxGetApp();
  if (!app || !lpszProfileName) return;
  for (std::size_t i = 0; i < m_bars.size(); ++i) {
    CControlBar* bar = m_bars[i];
    CString section = BarSection(lpszProfileName, i);
    if (int(app->GetProfileInt(section, "BarID", -1)) != bar->GetDlgCtrlID()) continue;
    UINT dockBar = app->GetProfileInt(section, "DockBar", 0);
    if (dockBar == AFX_IDW_DOCKBAR_FLOAT) {
      CPoint place(int(app->GetProfileInt(section, "XPos", 0)), int(app->GetProfileInt(section, "YPos", 0)));
      FloatControlBar(bar, place);
    } else if (IsDockBar(dockBar) && dockBar != bar->GetDockBarID()) {
      DockControlBar(bar, dockBar);
    }
    ShowControlBar(bar, app->GetProfileInt(section, "Visible", 1) != 0, FALSE);
  }
  // Qt checks the stored arrangement and geometry and ignores what does not read.
  if (QMainWindow* window = MainWindow()) {
    NameBars(m_bars);
    CString summary = SummarySection(lpszProfileName);
    // The window's size first, so the bars share the space they had.
    QByteArray geometry = ReadBytes(*app, summary, "Geometry");
    if (!geometry.isEmpty()) window->restoreGeometry(geometry);
    QByteArray layout = ReadBytes(*app, summary, "Layout");
    if (!layout.isEmpty()) window->restoreState(layout, kLayoutVersion);
  }
}
