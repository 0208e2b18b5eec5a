// Open and save file dialogs (filters as "Name|*.ext|...||"). A test hook may
// answer in place of the user; a save dialog treats its answer as it treats a
// typed name (SettleSaveName).
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/wnd.h"

constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

struct OPENFILENAME {
  DWORD Flags = 0;
  LPCTSTR lpstrInitialDir = nullptr;
  LPCTSTR lpstrTitle = nullptr;
};

class QWidget;

namespace hmi::ui {
// The file a name given to a save dialog stands for, settled as the writers
// will open it: completed with the default extension when its name has none,
// and, when it names an existing file without regard to case, that file in the
// file system's spelling. With `ask`, an existing file is taken only after
// "<name> already exists.\nDo you want to replace it?" is answered Yes; false
// (the name unchanged) on No.
bool SettleSaveName(CString& path, LPCTSTR defExt, bool ask, QWidget* parent = nullptr);
}  // namespace hmi::ui

class CFileDialog {
 public:
  CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
              CWnd* pParentWnd = nullptr);
  virtual ~CFileDialog() = default;

  virtual INT_PTR DoModal();
  CString GetPathName() const { return m_path; }
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  BOOL IsOpenDialog() const { return m_bOpen; }
  const CString& Filter() const { return m_filter; }
  // The answer (set by the dialog, or by a test's script).
  void SetPathName(LPCTSTR lpszPath) { m_path = lpszPath; }

  OPENFILENAME m_ofn;

 private:
  BOOL m_bOpen;
  CString m_defExt;
  CString m_filter;
  CString m_path;
  CWnd* m_pParentWnd;
};
