// Line-oriented files. Opened without typeBinary the file is in text mode:
// "\r\n" reads as "\n" and "\n" is written as "\r\n", as the files of the
// system's Windows peers are. Read and Write stay byte-exact in either mode.
#pragma once

#include "platform/base/cfile.h"

class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
 public:
  CStdioFile() = default;
  CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

  // Up to nMax - 1 bytes, stopping after a line's "\n"; nullptr at the end of the file.
  virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  // The next line without its line end; FALSE at the end of the file.
  virtual BOOL ReadString(CString& rString);
  virtual void WriteString(LPCTSTR lpsz);

 private:
  // The next byte with "\r\n" taken as '\n' in text mode; -1 at the end.
  int ReadChar();

  bool m_bText = false;
};
