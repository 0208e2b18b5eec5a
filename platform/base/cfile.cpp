/*
 * Gives a POSIX descriptor a logical position and one buffer that serves both reading and writing.
 * Read and Write move m_nPosition themselves and use pread and pwrite with explicit offsets, so
 * the descriptor's own offset plays no part. The buffer is either a clean copy of file bytes or a
 * run of unwritten ones, and the operations that change its role call WriteBuffer first. Open must
 * succeed before data can move; Close reports a failed last write, whereas Abort swallows it.
 * Failures carry an errno value that CFileException turns into a cause.
 */
#include "platform/base/cfile.h"

#include "platform/base/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

constexpr UINT kBufferSize = 8192;

// The file system's spelling of a stored name ('\\', any case).
std::string FileSystemPath(LPCTSTR lpszFileName) { return hmi::ResolvePath(lpszFileName ? lpszFileName : ""); }

// Returns FALSE so that Open can fail in a single return statement; without a pError the reason is
// dropped.
BOOL Fail(CFileException* pError, int nErrno, LPCTSTR lpszFileName) {
  if (pError) {
    pError->m_cause = CFileException::ErrnoToException(nErrno);
    pError->m_lOsError = nErrno;
    pError->m_strFileName = lpszFileName;
  }
  return FALSE;
}

void FillStatus(const struct stat& st, const std::string& path, CFileStatus& rStatus) {
  rStatus.m_ctime = CTime(st.st_ctime);
  rStatus.m_mtime = CTime(st.st_mtime);
  rStatus.m_atime = CTime(st.st_atime);
  rStatus.m_size = ULONGLONG(st.st_size);
  rStatus.m_attribute = CFile::normal;
  if (S_ISDIR(st.st_mode)) rStatus.m_attribute |= CFile::directory;
  // Read-only is judged by the owner's write bit, not by whether this process may write.
  if (!(st.st_mode & S_IWUSR)) rStatus.m_attribute |= CFile::readOnly;
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  // The path is made absolute and its "." and ".." parts are folded as text, without resolving
  // links; if that fails, the path is kept as given.
  rStatus.m_szFullName = CString(ec ? path : full.lexically_normal().string());
}

}  // namespace

CFile::CFile() = default;

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  // The local error serves as a carrier: its fields are copied into a new heap exception, which a
  // handler can Delete after this frame is gone.
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // Reopening a live object first writes out and closes the previous file, and an error in that
  // last write is not reported.
  if (m_hFile != hFileNull) Abort();
  std::string path = FileSystemPath(lpszFileName);
  int flags = O_CLOEXEC;
  // The low two bits select the access mode; the value 3 matches no mode and fails with EINVAL.
  switch (nOpenFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default:
      return Fail(pError, EINVAL, lpszFileName);
  }
  // An existing file is emptied by modeCreate unless modeNoTruncate is also set; modeNoTruncate
  // without modeCreate changes nothing.
  if (nOpenFlags & modeCreate) flags |= O_CREAT | ((nOpenFlags & modeNoTruncate) ? 0 : O_TRUNC);

  int fd = path.empty() ? -1 : ::open(path.c_str(), flags, 0666);
  // Captured before fstat and close can overwrite errno; an empty path counts as not found without
  // a system call.
  int err = path.empty() ? ENOENT : errno;
  struct stat st;
  // POSIX lets a directory be opened for reading, so directories are turned away here, before the
  // object takes over the descriptor.
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    fd = -1;
    err = EISDIR;
  }
  if (fd < 0) return Fail(pError, err, lpszFileName);
  m_hFile = fd;
  m_nOpenFlags = nOpenFlags;
  m_nPosition = 0;
  m_nBufferStart = 0;
  m_nBufferLength = 0;
  m_bBufferDirty = false;
  m_strFileName = lpszFileName;
  return TRUE;
}

void CFile::ThrowErrno(int nErrno) const { CFileException::ThrowErrno(nErrno, m_strFileName); }

void CFile::CheckOpen() const {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
}

UINT CFile::ReadAt(ULONGLONG offset, BYTE* lpBuf, UINT nCount) const {
  UINT done = 0;
  // A single pread may return fewer bytes than asked or be interrupted, so the loop goes on until
  // nCount is met or a zero result marks the end of the file.
  while (done < nCount) {
    ssize_t n = ::pread(m_hFile, lpBuf + done, nCount - done, off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (n == 0) break;
    done += UINT(n);
  }
  return done;
}

void CFile::WriteAt(ULONGLONG offset, const BYTE* lpBuf, UINT nCount) const {
  UINT done = 0;
  while (done < nCount) {
    ssize_t n = ::pwrite(m_hFile, lpBuf + done, nCount - done, off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    done += UINT(n);
  }
}

void CFile::WriteBuffer() const {
  if (!m_bBufferDirty) return;
  // Cleared before the write, so that when WriteAt throws, the Abort that Close runs next finds
  // nothing pending.
  m_bBufferDirty = false;
  try {
    WriteAt(m_nBufferStart, m_pBuffer.get(), m_nBufferLength);
  } catch (...) {
    m_nBufferLength = 0;  // the bytes are lost; never write them twice
    throw;
  }
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  CheckOpen();
  if ((m_nOpenFlags & 3) == modeWrite) ThrowErrno(EACCES);
  // Pending bytes must reach the file before it is read; afterwards the buffer is a clean copy
  // that can serve this read.
  WriteBuffer();
  BYTE* out = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nCount) {
    if (m_nPosition >= m_nBufferStart && m_nPosition < m_nBufferStart + m_nBufferLength) {
      UINT at = UINT(m_nPosition - m_nBufferStart);
      UINT n = std::min(nCount - done, m_nBufferLength - at);
      std::memcpy(out + done, m_pBuffer.get() + at, n);
      done += n;
      m_nPosition += n;
    } else if (nCount - done >= kBufferSize) {
      // A remainder of at least one buffer goes straight to the caller's memory. ReadAt stops
      // short only at the end of the file, so no further round is needed.
      UINT n = ReadAt(m_nPosition, out + done, nCount - done);
      done += n;
      m_nPosition += n;
      break;
    } else {
      if (!m_pBuffer) m_pBuffer = std::make_unique<BYTE[]>(kBufferSize);
      m_nBufferStart = m_nPosition;
      m_nBufferLength = ReadAt(m_nPosition, m_pBuffer.get(), kBufferSize);
      // Nothing could be read at this position, so the file ends here and the count so far is
      // returned.
      if (m_nBufferLength == 0) break;
    }
  }
  return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  CheckOpen();
  if ((m_nOpenFlags & 3) == modeRead) ThrowErrno(EACCES);
  if (nCount == 0) return;
  const BYTE* in = static_cast<const BYTE*>(lpBuf);
  // Pending bytes can grow only at their end and up to kBufferSize. With 8000 bytes waiting, a
  // write of 200 would make 8200, over 8192, so the 8000 go out first.
  if (m_bBufferDirty && (m_nBufferStart + m_nBufferLength != m_nPosition || m_nBufferLength + nCount > kBufferSize))
    WriteBuffer();
  // A clean buffer may hold bytes cached by Read; they are discarded because this write could make
  // them stale.
  if (!m_bBufferDirty) {
    m_nBufferStart = m_nPosition;
    m_nBufferLength = 0;
  }
  if (nCount >= kBufferSize) {
    m_nBufferLength = 0;
    WriteAt(m_nPosition, in, nCount);
  } else {
    if (!m_pBuffer) m_pBuffer = std::make_unique<BYTE[]>(kBufferSize);
    std::memcpy(m_pBuffer.get() + m_nBufferLength, in, nCount);
    m_nBufferLength += nCount;
    m_bBufferDirty = true;
  }
  m_nPosition += nCount;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  CheckOpen();
  LONGLONG base = 0;
  switch (nFrom) {
    case begin: base = 0; break;
    case current: base = LONGLONG(m_nPosition); break;
    case end: base = LONGLONG(GetLength()); break;
    default: ThrowErrno(EINVAL);
  }
  // Rejects a target before the start or beyond INT64_MAX: from position 100, an offset of -150
  // fails because 100 < 150. A target past the end of the file is accepted.
  if (lOff < 0 ? base < -lOff : base > INT64_MAX - lOff)
    AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  // The buffer is left alone here; the next Read or Write compares its range with the new
  // position.
  m_nPosition = ULONGLONG(base + lOff);
  return m_nPosition;
}

ULONGLONG CFile::GetLength() const {
  CheckOpen();
  struct stat st;
  if (::fstat(m_hFile, &st) != 0) ThrowErrno(errno);
  ULONGLONG length = ULONGLONG(st.st_size);
  // Unwritten bytes may reach past what the system knows: a 100-byte file with 30 bytes pending at
  // offset 90 has length 120.
  if (m_bBufferDirty) length = std::max(length, m_nBufferStart + m_nBufferLength);
  return length;
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  CheckOpen();
  // Pending bytes go out before the resize; written later, they could grow a shortened file again.
  // The cached copy is then dropped, since it may lie past the new end.
  WriteBuffer();
  m_nBufferLength = 0;
  if (::ftruncate(m_hFile, off_t(dwNewLen)) != 0) ThrowErrno(errno);
  m_nPosition = dwNewLen;
}

ULONGLONG CFile::GetPosition() const {
  CheckOpen();
  return m_nPosition;
}

void CFile::Flush() {
  if (m_hFile != hFileNull) WriteBuffer();
}

void CFile::ResetBuffer() {
  m_pBuffer.reset();
  m_nBufferLength = 0;
  m_bBufferDirty = false;
}

void CFile::Close() {
  if (m_hFile != hFileNull) {
    try {
      WriteBuffer();
    } catch (...) {
      // Releases the descriptor even though the write failed; the caller still gets the original
      // exception.
      Abort();
      throw;
    }
    int fd = m_hFile;
    // Forgotten before close is called, so a failing close leaves the object closed and the
    // destructor does not close the same number again.
    m_hFile = hFileNull;
    ResetBuffer();
    if (::close(fd) != 0) {
      CString name = m_strFileName;
      m_strFileName.Empty();
      CFileException::ThrowErrno(errno, name);
    }
  }
  m_strFileName.Empty();
}

void CFile::Abort() {
  if (m_hFile != hFileNull) {
    try {
      WriteBuffer();
    } catch (CException* e) {
      // The destructor runs this path, so a failed write is consumed here and its exception object
      // freed.
      e->Delete();
    }
    ::close(m_hFile);
    m_hFile = hFileNull;
    ResetBuffer();
  }
  m_strFileName.Empty();
}

CString CFile::GetFilePath() const { return m_strFileName; }

CString CFile::GetFileName() const { return CString(hmi::PathFileName(m_strFileName.view())); }

CString CFile::GetFileTitle() const { return CString(hmi::PathStem(m_strFileName.view())); }

// Changes the name used by error messages and the path getters; the open descriptor and the file
// on disk stay as they are.
void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  struct stat st;
  if (m_hFile == hFileNull || ::fstat(m_hFile, &st) != 0) return FALSE;
  FillStatus(st, FileSystemPath(m_strFileName), rStatus);
  if (m_bBufferDirty) rStatus.m_size = std::max(rStatus.m_size, m_nBufferStart + m_nBufferLength);
  return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
  std::string path = FileSystemPath(lpszFileName);
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return FALSE;
  FillStatus(st, path, rStatus);
  return TRUE;
}

void CFile::Remove(LPCTSTR lpszFileName) {
  std::string path = FileSystemPath(lpszFileName);
  if (::unlink(path.c_str()) != 0) CFileException::ThrowErrno(errno, lpszFileName);
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  std::string from = FileSystemPath(lpszOldName);
  std::string to = FileSystemPath(lpszNewName);
  // A rename never replaces an existing file, as on the system's home platform.
  struct stat st;
  // Using lstat makes a symbolic link count as existing even when its target is gone.
  if (::lstat(to.c_str(), &st) == 0) CFileException::ThrowErrno(EEXIST, lpszNewName);
  if (::rename(from.c_str(), to.c_str()) != 0) CFileException::ThrowErrno(errno, lpszOldName);
}
