#include "platform/ui/filedialog.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>

#include <QFileDialog>
#include <QFileInfo>

#include "platform/base/paths.h"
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

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The toolkit's own question before replacing a file looks for the exact
// name only, while every writer opens a name without regard to case: the
// dialog asks its own, about the file the name will really be, and a No
// keeps it open for another name.
class CQtFileDialog : public QFileDialog {
 public:
  CQtFileDialog(QWidget* parent, const QString& title, const QString& start, const QString& filter, bool ask)
      : QFileDialog(parent, title, start, filter), m_ask(ask) {
    setOption(QFileDialog::DontConfirmOverwrite);
  }

  void accept() override {
    const QStringList files = selectedFiles();
    if (acceptMode() == AcceptSave && !files.isEmpty()) {
      CString path = hmi::ui::PathFromQt(files.constFirst());
      if (!hmi::ui::SettleSaveName(path, nullptr, m_ask, this)) return;
    }
    QFileDialog::accept();
  }

 private:
  bool m_ask;
};
}  // namespace

namespace hmi::ui {
bool SettleSaveName(CString& path, LPCTSTR defExt, bool ask, QWidget* parent) {
  CString settled = path;
  const std::string typed = ResolvePath(static_cast<LPCTSTR>(settled));
  if (defExt && *defExt && !settled.IsEmpty() && PathFileName(static_cast<LPCTSTR>(settled)).find('.') == std::string::npos &&
      !IsFolder(typed))
    settled += CString(".") + defExt;
  const std::string real = ResolvePath(static_cast<LPCTSTR>(settled));
  struct stat st;
  if (!settled.IsEmpty() && ::stat(real.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    const std::string& spelled = real;
    if (ask) {
      constexpr char kReplace[] = " already exists.\nDo you want to replace it?";
      const CString question = CString(PathInText(PathFileName(spelled)).c_str()) + kReplace;
      const QString shown = QString::fromStdString(PathFileName(real)) + kReplace;
      // Titled as the dialog that asks.
      const CString caption = parent ? FromQt(parent->windowTitle()) : CString();
      if (ShowMessageBoxOn(parent, question, parent ? caption.GetString() : nullptr, MB_YESNO | MB_ICONEXCLAMATION,
                           &shown) != IDYES)
        return false;
    }
    settled = spelled.c_str();
  }
  path = settled;
  return true;
}
}  // namespace hmi::ui

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpen(bOpenFileDialog), m_defExt(lpszDefExt), m_filter(lpszFilter), m_path(lpszFileName),
      m_pParentWnd(pParentWnd) {
  m_ofn.Flags = dwFlags;
}

INT_PTR CFileDialog::DoModal() {
  const bool ask = (m_ofn.Flags & OFN_OVERWRITEPROMPT) != 0;
  hmi::ui::ModalScope modal;
  if (hmi::ui::Hooks().fileDialog) {
    // The script types the name: a save dialog settles it as it settles a
    // typed one, and a No to its question lets the script name another.
    for (;;) {
      const int answer = hmi::ui::Hooks().fileDialog(*this);
      if (answer != IDOK || m_bOpen) return answer;
      if (hmi::ui::SettleSaveName(m_path, m_defExt, ask)) return IDOK;
    }
  }
  QWidget* parent = m_pParentWnd ? m_pParentWnd->GetQWidget() : nullptr;
  QString title = m_ofn.lpstrTitle ? hmi::ui::ToQt(m_ofn.lpstrTitle) : QString();
  // A name with a folder (Save As of a saved document) opens the dialog in
  // that folder.
  QString start = m_ofn.lpstrInitialDir ? hmi::ui::PathToQt(m_ofn.lpstrInitialDir) + "/" + hmi::ui::PathToQt(m_path)
                                        : hmi::ui::PathToQt(m_path);
  CQtFileDialog dialog(parent, title, start, QtFilter(m_filter), ask);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // An open dialog takes a name that does not exist yet unless the caller
  // asks for an existing file: a file to be written in the caller's own
  // way (a rebuilt project, an upload) is chosen with it.
  const bool mustExist = m_bOpen && (m_ofn.Flags & OFN_FILEMUSTEXIST);
  dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // A save dialog completes a name typed without an extension itself, so
  // that its question before replacing a file is about the file the name
  // will be.
  if (!m_bOpen && !m_defExt.IsEmpty()) dialog.setDefaultSuffix(hmi::ui::ToQt(m_defExt));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
  QString chosen = dialog.selectedFiles().constFirst();
  if (chosen.isEmpty()) return IDCANCEL;
  if (!m_bOpen) {
    // Asked about already: the answer is the file the name stands for.
    m_path = hmi::ui::PathFromQt(chosen);
    hmi::ui::SettleSaveName(m_path, m_defExt, false);
    return IDOK;
  }
  // The default extension completes a name typed without one, as long as
  // the name given does not already name a file.
  if (!QFileInfo::exists(chosen) && !m_defExt.IsEmpty() && !chosen.section('/', -1).contains('.'))
    chosen += "." + hmi::ui::ToQt(m_defExt);
  m_path = hmi::ui::PathFromQt(chosen);
  return IDOK;
}

// The path is held as the file system spells it: split by its bytes, never
// read as code-page text.
CString CFileDialog::GetFileName() const { return hmi::PathFileName(m_path.view()).c_str(); }

CString CFileDialog::GetFileExt() const {
  const std::string extension = hmi::PathExtension(m_path.view());
  return extension.empty() ? CString() : CString(extension.substr(1).c_str());
}

CString CFileDialog::GetFileTitle() const { return hmi::PathStem(m_path.view()).c_str(); }
