/*
 * Adds line reading and writing on top of CFile, with both ReadString forms drawing their bytes
 * one at a time from ReadChar. The mode chosen in Open decides whether line ends are translated on
 * the way in and out.
 */
#include "platform/base/cstdiofile.h"

#include <cstring>

#include "platform/base/textline.h"

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  m_bText = !(nOpenFlags & typeBinary);
  return CFile::Open(lpszFileName, nOpenFlags, pError);
}

int CStdioFile::ReadChar() {
  BYTE c;
  if (Read(&c, 1) == 0) return -1;
  if (c == '\r' && m_bText) {
    BYTE next;
    if (Read(&next, 1) == 1) {
      // Only a "\r" directly before "\n" is dropped. After any other byte the position steps back
      // one, so that byte is read next.
      if (next == '\n') return '\n';
      Seek(-1, current);  // the buffer still holds it: no system call
    }
  }
  return c;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
  return hmi::ReadLine([this] { return ReadChar(); }, lpsz, nMax);
}

BOOL CStdioFile::ReadString(CString& rString) {
  return hmi::ReadLine([this] { return ReadChar(); }, rString);
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
  if (!lpsz) return;
  if (!m_bText) {
    Write(lpsz, UINT(std::strlen(lpsz)));
    return;
  }
  // Writes each run between newlines as it is: "a\nb" goes out as "a", "\r\n" and "b".
  for (const char* p = lpsz; *p;) {
    const char* nl = std::strchr(p, '\n');
    size_t n = nl ? size_t(nl - p) : std::strlen(p);
    Write(p, UINT(n));
    if (!nl) break;
    Write("\r\n", 2);
    p = nl + 1;
  }
}
