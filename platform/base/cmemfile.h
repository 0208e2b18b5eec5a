// A file in memory that grows as it is written. Its block comes from malloc:
// a caller that takes it with Detach frees it with free(). A file that
// outgrows kMappedBytes moves once into pages of its own (huge pages where
// the system gives them), which then grow in place or are remapped without
// copying; Detach hands such a file over as a malloc block.
#pragma once

#include <cstddef>

#include "platform/base/cfile.h"

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  // nGrowBytes: the block grows in steps of at least this many bytes.
  static constexpr size_t kMappedBytes = size_t(1) << 20;

  explicit CMemFile(UINT nGrowBytes = 1024);
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  // Uses the caller's block, which stays the caller's. With nGrowBytes 0 the
  // file is the block's nBufferSize bytes and cannot grow (writing past its
  // end throws CMemoryException*); otherwise the file starts empty and moves
  // to a block of its own when it outgrows the caller's.
  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // Hands the current block to the caller and leaves the file empty.
  BYTE* Detach();

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetLength() const override;
  void SetLength(ULONGLONG dwNewLen) override;
  ULONGLONG GetPosition() const override;
  void Flush() override;
  void Close() override;
  void Abort() override;

 private:
  void Reset();
  // Makes the block hold at least nNewSize bytes; what lies past the length
  // is left as it is (a write fills it, SetLength and a write past the end
  // clear it). The block at least doubles, so a file written in small pieces
  // moves a few times only.
  void GrowFile(size_t nNewSize);
  // Moves the block into (or grows) a mapping of at least size bytes; false
  // when the system has no pages for it.
  bool GrowMapped(size_t size);

  UINT m_nGrowBytes = 1024;
  size_t m_nPosition = 0;
  size_t m_nBufferSize = 0;
  size_t m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  bool m_bOwnsBuffer = false;
  bool m_bMapped = false;   // the block is a mapping of the file's own
};
