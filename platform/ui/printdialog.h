// The print dialog: which pages, how many copies, and the file the pages go
// to (printing writes PDF pages, see CPrinterDC). A test hook may answer in
// place of the user.
#pragma once

#include <memory>

#include "platform/base/cstring.h"
#include "platform/ui/wnd.h"

class CPrinterDC;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;

struct PRINTDLG {
  DWORD Flags = 0;
  WORD nFromPage = 1;
  WORD nToPage = 0xFFFF;
  WORD nMinPage = 1;
  WORD nMaxPage = 0xFFFF;
  WORD nCopies = 1;
};

class CPrintDialog {
 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  virtual ~CPrintDialog();

  virtual INT_PTR DoModal();
  // The choice without asking: all pages, one copy, the default file.
  BOOL GetDefaults();

  BOOL PrintAll() const { return !(m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : m_pd.nMinPage; }
  int GetToPage() const { return PrintRange() ? m_pd.nToPage : m_pd.nMaxPage; }
  int GetCopies() const { return m_pd.nCopies; }
  BOOL IsSetupOnly() const { return m_bSetupOnly; }

  // The PDF file the pages go to ("<title>.pdf" in the current folder
  // unless the user or a script names another).
  const CString& GetOutputFile() const { return m_output; }
  void SetOutputFile(LPCTSTR lpszPath) { m_output = lpszPath; }
  // A printer context whose document goes to the output file.
  std::unique_ptr<CPrinterDC> CreatePrinterDC() const;

  PRINTDLG m_pd;

 private:
  BOOL m_bSetupOnly;
  CString m_output;
  CWnd* m_pParentWnd;
};
