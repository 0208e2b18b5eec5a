// The exception root. Errors of files, archives and memory are thrown as
// pointers to heap objects, so handlers keep the framework's shape:
//   try { ... } catch (CException* e) { e->ReportError(); e->Delete(); }
#pragma once

#include <span>

#include "platform/base/cobject.h"
#include "platform/base/cstring.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}

  // Frees a thrown exception; the preallocated ones are never freed.
  void Delete();

  // Copies the message, cut to nMaxError - 1 bytes and terminated. FALSE when
  // the exception has no message.
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
  // Shows the message through the installed reporter (a message box once the
  // ui layer installs one); nMessageID names a string to show when there is
  // no message. Returns the reporter's answer.
  virtual int ReportError(UINT nType = 0, UINT nMessageID = 0);

  // The reporter: text (may be empty), message box type, fallback string id.
  using ReportErrorFn = int (*)(LPCTSTR lpszText, UINT nType, UINT nMessageID);
  // nullptr restores the default, which writes to stderr and answers 1 (OK).
  static void SetReportErrorHook(ReportErrorFn fn);

  BOOL m_bAutoDelete;

 protected:
  // The message text, empty when there is none.
  virtual CString GetMessageText() const;
  // The message of a cause from a table indexed by cause (entry 1, the generic
  // one, for causes outside it), "%1" replaced by the file's name.
  static CString MessageForCause(std::span<const char* const> messages, int cause, const CString& strFileName);
};

// Memory exhaustion. Thrown as one preallocated object, since allocating a
// new exception may itself fail.
class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  CMemoryException() : CException(FALSE) {}

 protected:
  CString GetMessageText() const override;
};

[[noreturn]] void AfxThrowMemoryException();
