/*
 * Turns a thrown exception into text and hands that text to a replaceable reporter. GetMessageText
 * supplies the wording: GetErrorMessage copies it into a caller's buffer, while ReportError passes
 * it to the function held in g_report. Handlers finish with Delete, which frees the object
 * according to m_bAutoDelete.
 */
#include "platform/base/cexception.h"
#include "platform/base/cuserexception.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/paths.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)

namespace {

int ReportToStderr(LPCTSTR lpszText, UINT, UINT nMessageID) {
  if (lpszText && *lpszText)
    std::fprintf(stderr, "%s\n", hmi::ShownText(lpszText).c_str());
  else
    std::fprintf(stderr, "error (message %u)\n", nMessageID);
  return 1;
}

CException::ReportErrorFn g_report = ReportToStderr;

}  // namespace

void CException::Delete() {
  if (m_bAutoDelete) delete this;
}

CString CException::GetMessageText() const { return CString(); }

CString CException::MessageForCause(std::span<const char* const> messages, int cause, const CString& strFileName) {
  // With 15 messages, cause 20 or cause -1 picks entry 1, so a table needs at least two entries.
  CString text(messages[cause >= 0 && size_t(cause) < messages.size() ? size_t(cause) : 1]);
  // The file is named as the file system spells it (hmi::PathInText).
  text.Replace("%1", strFileName.IsEmpty() ? CString("an unnamed file") : CString(hmi::PathInText(strFileName.view())));
  return text;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  CString text = GetMessageText();
  if (lpszError && nMaxError > 0) {
    // One byte is kept for the terminator: with nMaxError 8 and a 14-byte message, n is 7 and the
    // zero lands at index 7.
    size_t n = std::min<size_t>(size_t(text.GetLength()), nMaxError - 1);
    std::memcpy(lpszError, LPCTSTR(text), n);
    lpszError[n] = '\0';
  }
  return !text.IsEmpty();
}

int CException::ReportError(UINT nType, UINT nMessageID) {
  return g_report(GetMessageText(), nType, nMessageID);
}

void CException::SetReportErrorHook(ReportErrorFn fn) { g_report = fn ? fn : ReportToStderr; }

CString CMemoryException::GetMessageText() const { return CString("Out of memory."); }

void AfxThrowMemoryException() {
  // Static storage, built on the first call and shared by later throws; its FALSE auto-delete flag
  // makes Delete leave it alone.
  static CMemoryException preallocated;
  throw &preallocated;
}

void AfxThrowUserException() { throw new CUserException; }
