// Binary files on a POSIX descriptor, with the framework's open flags and
// exceptions. Reads and writes go through a buffer of the file's own, so the
// many small fields of a record never cost a system call each.
//
// Names may use '\' and are found without regard to case when the exact
// spelling does not exist. POSIX has no share modes: the shareDeny* flags are
// accepted and have no effect.
#pragma once

#include <memory>

#include "platform/base/cfileexception.h"
#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/ctime.h"

struct CFileStatus {
  CTime m_ctime;
  CTime m_mtime;
  CTime m_atime;
  ULONGLONG m_size = 0;
  BYTE m_attribute = 0;  // CFile::Attribute bits
  CString m_szFullName;  // the file system's spelling of the path
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum Attribute : BYTE {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
  static constexpr int hFileNull = -1;

  CFile();
  // Opens or throws the CFileException* of the failure.
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  // Closes without throwing; unwritten bytes are written when possible.
  ~CFile() override;

  // FALSE on failure, with the cause in *pError when given.
  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  // The bytes read, fewer than nCount only at the end of the file.
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetLength() const;
  // Also moves the position to the new end, as the framework's files do.
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual ULONGLONG GetPosition() const;
  // Hands buffered bytes to the system.
  virtual void Flush();
  virtual void Close();
  // Closes without throwing, for error paths.
  virtual void Abort();

  virtual CString GetFileName() const;   // "c.txt" of "a\\b\\c.txt"
  virtual CString GetFileTitle() const;  // "c"
  virtual CString GetFilePath() const;   // the name the file was opened under
  virtual void SetFilePath(LPCTSTR lpszNewName);

  BOOL GetStatus(CFileStatus& rStatus) const;
  static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
  static void Remove(LPCTSTR lpszFileName);
  // Throws accessDenied when the new name exists already.
  static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);

  int m_hFile = hFileNull;

 protected:
  [[noreturn]] void ThrowErrno(int nErrno) const;
  CString m_strFileName;

 private:
  void CheckOpen() const;
  // Writes the buffered bytes; the buffer then caches what it held.
  void WriteBuffer() const;
  // Reads at an offset until nCount bytes or the end of the file.
  UINT ReadAt(ULONGLONG offset, BYTE* lpBuf, UINT nCount) const;
  void WriteAt(ULONGLONG offset, const BYTE* lpBuf, UINT nCount) const;
  void ResetBuffer();

  UINT m_nOpenFlags = 0;
  ULONGLONG m_nPosition = 0;
  // The buffer holds the bytes at [m_nBufferStart, m_nBufferStart + m_nBufferLength):
  // bytes still to be written when m_bBufferDirty, else a copy of the file.
  std::unique_ptr<BYTE[]> m_pBuffer;
  mutable ULONGLONG m_nBufferStart = 0;
  mutable UINT m_nBufferLength = 0;
  mutable bool m_bBufferDirty = false;
};
