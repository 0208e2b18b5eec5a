#include "platform/ui/filedialog.h"

#include <algorithm>

#include <QFileDialog>
#include <QFileInfo>

#include "platform/ui/messagebox.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/uitext.h"

namespace {
// "Name|*.a;*.b|Other|*.c||" -> "Name (*.a *.b);;Other (*.c)"
QString QtFilter(const CString& filter) {
  QStringList parts = hmi::ui::ToQt(filter).split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    out << parts[i] + " (" + patterns + ")";
  }
  return out.join(";;");
}
}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpen(bOpenFileDialog), m_defExt(lpszDefExt), m_filter(lpszFilter), m_path(lpszFileName),
      m_pParentWnd(pParentWnd) {
  m_ofn.Flags = dwFlags;
}

INT_PTR CFileDialog::DoModal() {
  if (hmi::ui::Hooks().fileDialog) return hmi::ui::Hooks().fileDialog(*this);
  QWidget* parent = m_pParentWnd ? m_pParentWnd->GetQWidget() : nullptr;
  QString title = m_ofn.lpstrTitle ? hmi::ui::ToQt(m_ofn.lpstrTitle) : QString();
  QString start = m_ofn.lpstrInitialDir ? hmi::ui::ToQt(m_ofn.lpstrInitialDir) + "/" + hmi::ui::ToQt(m_path)
                                        : hmi::ui::ToQt(m_path);
  QFileDialog dialog(parent, title, start, QtFilter(m_filter));
  dialog.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // An open dialog takes a name that does not exist yet unless the caller
  // asks for an existing file: a file to be written in the caller's own
  // way (a rebuilt project, an upload) is chosen with it.
  const bool mustExist = m_bOpen && (m_ofn.Flags & OFN_FILEMUSTEXIST);
  dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // A save dialog completes a name typed without an extension itself, so
  // that its question before replacing a file ("proj.qpj already exists.
  // Do you want to replace it?") is about the file the name will be, and a
  // No keeps the dialog open for another name.
  if (!m_bOpen && !m_defExt.IsEmpty()) dialog.setDefaultSuffix(hmi::ui::ToQt(m_defExt));
  if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
  QString chosen = dialog.selectedFiles().constFirst();
  if (chosen.isEmpty()) return IDCANCEL;
  // The default extension completes a name typed without one (in an open
  // dialog, as long as the name given does not already name a file).
  const bool typedNew = !m_bOpen || !QFileInfo::exists(chosen);
  if (typedNew && !m_defExt.IsEmpty() && !chosen.section('/', -1).contains('.'))
    chosen += "." + hmi::ui::ToQt(m_defExt);
  m_path = hmi::ui::FromQt(chosen);
  return IDOK;
}

CString CFileDialog::GetFileName() const {
  int slash = std::max(m_path.ReverseFind('/'), m_path.ReverseFind('\\'));
  return m_path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}
