/*
 * Turns an archive error's cause into a message naming the file, and throws such errors.
 */
#include "platform/base/carchiveexception.h"


IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// Indexed by cause.
const char* const kArchiveMessages[] = {
    "No error occurred while reading %1.",
    "An unexpected file format error occurred in %1.",
    "Tried to write to %1 while reading it.",
    "Unexpected end of file while reading %1.",
    "Tried to read from %1 while writing it.",
    "%1 has an invalid format.",
    "%1 holds an unexpected object.",
    "%1 holds an incompatible version of an object.",
};

}  // namespace

// The table must keep the order of the cause enum: badSchema, 7, picks the eighth text.
CString CArchiveException::GetMessageText() const {
  return MessageForCause(kArchiveMessages, m_cause, m_strFileName);
}

// The exception is allocated on the heap; whoever catches the pointer must call Delete on it.
void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}
