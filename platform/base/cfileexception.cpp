/*
 * Translates POSIX error numbers into causes, and causes into sentences for the user. ThrowErrno
 * sends a number through ErrnoToException to AfxThrowFileException, which throws the object;
 * GetMessageText later uses the stored cause to pick the sentence. The message table must keep the
 * order of the cause enumeration: diskFull is 13 and finds the disk-full text at index 13.
 */
#include "platform/base/cfileexception.h"

#include <cerrno>
IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

// Indexed by cause.
const char* const kFileMessages[] = {
    "No error occurred while accessing %1.",
    "An unexpected error occurred while accessing %1.",
    "%1 was not found.",
    "%1 contains an invalid path.",
    "%1 could not be opened because there are too many open files.",
    "Access to %1 was denied.",
    "An invalid file handle was associated with %1.",
    "%1 could not be removed because it is the current directory.",
    "%1 could not be created because the directory is full.",
    "Seek failed on %1.",
    "A hardware I/O error was reported while accessing %1.",
    "A sharing violation occurred while accessing %1.",
    "A locking violation occurred while accessing %1.",
    "Disk full while accessing %1.",
    "An attempt was made to access %1 past its end.",
};

}  // namespace

int CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: case EINVAL: return badPath;
    case EMFILE: case ENFILE: return tooManyOpenFiles;
    // CFile::Open on a directory (EISDIR) and CFile::Rename onto an existing name (EEXIST) both
    // end up here.
    case EACCES: case EPERM: case EROFS: case EISDIR: case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: case ETXTBSY: return sharingViolation;
    case EDEADLK: case ENOLCK: return lockViolation;
    case ENOSPC: case EDQUOT: case EFBIG: return diskFull;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    // Unlisted numbers share the generic cause, whose value 1 is also the fallback entry in
    // MessageForCause.
    default: return genericException;
  }
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
  // The raw number travels along in m_lOsError, so errors merged into one cause can still be told
  // apart.
  AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

CString CFileException::GetMessageText() const {
  return MessageForCause(kFileMessages, m_cause, m_strFileName);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  // Allocated with auto-delete left at TRUE, so the handler that ends the exception must call
  // Delete.
  throw new CFileException(cause, lOsError, lpszFileName);
}
