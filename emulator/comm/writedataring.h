// The area that holds the values of queued writes: pieces are cut one after
// another, 4-byte aligned, starting again at the beginning near the end. A
// piece that would overlap one still in use is refused rather than handed out,
// so a write waiting in a queue never has its values overwritten.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/types.h"

class WriteDataRing {
 public:
  static constexpr size_t kSize = 4096;

  struct Piece {
    const BYTE* pData = nullptr;
    size_t nSize = 0;
  };

  // Bytes a write of `count` words (or one bit) occupies; 0 for a count that
  // no piece can hold.
  static size_t PieceSize(BYTE access, INT count);

  // The next piece of `size` bytes that overlaps none of `inUse` (pieces that
  // do not lie in this area are ignored), or nullptr when it does not fit or
  // `size` is 0.
  BYTE* Reserve(size_t size, const std::vector<Piece>& inUse);

  bool Owns(const BYTE* data) const { return data >= m_abArea && data < m_abArea + kSize; }
  void Reset() { m_nFill = 0; }

 private:
  BYTE m_abArea[kSize] = {};
  size_t m_nFill = 0;
};
