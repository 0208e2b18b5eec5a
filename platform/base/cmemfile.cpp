/*
 * Keeps a file's bytes in one memory block and moves a position through it for reads, writes and
 * seeks. Write and SetLength go through GrowFile, which reallocates a heap block or, for large
 * sizes, passes the work to GrowMapped. Two flags tell Reset how to release the block: munmap when
 * it is mapped, free when it is only owned, and nothing when it belongs to the caller. The
 * capacity, the file length and the position are separate, and the position may lie beyond the
 * length after a seek.
 */
#include "platform/base/cmemfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) { Attach(lpBuffer, nBufferSize, nGrowBytes); }

CMemFile::~CMemFile() { Reset(); }

void CMemFile::Reset() {
  if (m_bMapped) munmap(m_lpBuffer, m_nBufferSize);
  else if (m_bOwnsBuffer) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_bOwnsBuffer = m_bMapped = false;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  // The old block must be released while the flags still describe it, before the new pointer
  // replaces it.
  Reset();
  m_lpBuffer = lpBuffer;
  m_nBufferSize = lpBuffer ? nBufferSize : 0;
  m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
  m_nGrowBytes = nGrowBytes;
}

BYTE* CMemFile::Detach() {
  BYTE* block = m_lpBuffer;
  // A caller frees the result with free(), which cannot take mapped pages, so a mapped file is
  // copied out. At least one byte is requested, so an empty file still yields a block.
  if (m_bMapped) {
    block = static_cast<BYTE*>(std::malloc(std::max<size_t>(m_nFileSize, 1)));
    if (!block) AfxThrowMemoryException();
    std::memcpy(block, m_lpBuffer, m_nFileSize);
  } else {
    // Giving up ownership keeps the Reset below from freeing the block that is being returned.
    m_bOwnsBuffer = false;
  }
  Reset();
  return block;
}

bool CMemFile::GrowMapped(size_t size) {
  constexpr size_t kHugePage = size_t(2) << 20;
  // Rounds up to whole 2 MiB units: a request for 1 MiB maps 2 MiB, and one for 3 MiB maps 4 MiB.
  size = (size + kHugePage - 1) / kHugePage * kHugePage;
  void* block;
  if (m_bMapped) {
    block = mremap(m_lpBuffer, m_nBufferSize, size, MREMAP_MAYMOVE);
    if (block == MAP_FAILED) return false;
  } else {
    block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return false;
    std::memcpy(block, m_lpBuffer, m_nFileSize);
    if (m_bOwnsBuffer) std::free(m_lpBuffer);
  }
  // Fewer, larger page faults while the file is written; a hint only.
  madvise(block, size, MADV_HUGEPAGE);
  m_lpBuffer = static_cast<BYTE*>(block);
  m_bOwnsBuffer = m_bMapped = true;
  m_nBufferSize = size;
  return true;
}

void CMemFile::GrowFile(size_t nNewSize) {
  if (nNewSize > m_nBufferSize) {
    if (m_nGrowBytes == 0) AfxThrowMemoryException();
    size_t size = std::max(nNewSize, m_nBufferSize * 2);
    // Rounds up to a multiple of m_nGrowBytes. With 1024, a first write of 10 bytes gives 1024,
    // and needing 1025 after that gives 2048.
    size = (size + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    if (m_bMapped || size >= kMappedBytes) {
      if (!GrowMapped(size)) AfxThrowMemoryException();
      return;
    }
    BYTE* block;
    if (m_bOwnsBuffer) {
      block = static_cast<BYTE*>(std::realloc(m_lpBuffer, size));
    } else {
      block = static_cast<BYTE*>(std::malloc(size));
      if (block && m_nFileSize) std::memcpy(block, m_lpBuffer, m_nFileSize);
    }
    if (!block) AfxThrowMemoryException();
    m_lpBuffer = block;
    m_bOwnsBuffer = true;
    m_nBufferSize = size;
  }
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (m_nPosition >= m_nFileSize) return 0;
  UINT n = UINT(std::min<size_t>(nCount, m_nFileSize - m_nPosition));
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  size_t end = m_nPosition + nCount;
  if (end > m_nFileSize) {
    GrowFile(end);
    // Only a gap left by a seek past the end is cleared; the rest is written now.
    if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    m_nFileSize = end;
  }
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = end;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base = nFrom == begin ? 0 : nFrom == current ? LONGLONG(m_nPosition) : LONGLONG(m_nFileSize);
  if (nFrom > end || (lOff < 0 ? base < -lOff : base > INT32_MAX - lOff))
    AfxThrowFileException(CFileException::badSeek, EINVAL);
  // The target may lie past the end of the file; no memory is taken until a write follows.
  m_nPosition = size_t(base + lOff);
  return m_nPosition;
}

ULONGLONG CMemFile::GetLength() const { return m_nFileSize; }

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > INT32_MAX) AfxThrowMemoryException();
  GrowFile(size_t(dwNewLen));
  if (dwNewLen > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, size_t(dwNewLen) - m_nFileSize);
  m_nFileSize = size_t(dwNewLen);
  m_nPosition = std::min(m_nPosition, m_nFileSize);
}

ULONGLONG CMemFile::GetPosition() const { return m_nPosition; }

void CMemFile::Flush() {}

// The contents go with the block, so a caller that wants the bytes must call Detach first.
void CMemFile::Close() { Reset(); }

void CMemFile::Abort() { Reset(); }
