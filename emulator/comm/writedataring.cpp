#include "emulator/comm/writedataring.h"

namespace {

constexpr INT kMaxWordCount = 0xFFFF;   // a write never moves more words than a 16-bit count

}  // namespace

size_t WriteDataRing::PieceSize(BYTE access, INT count) {
  if (access == 0) return 4;
  if (count < 0 || count > kMaxWordCount) return 0;
  return (size_t(count) * 2 + 3) & ~size_t(3);
}

BYTE* WriteDataRing::Reserve(size_t size, const std::vector<Piece>& inUse) {
  // Size 0 is PieceSize's answer for a count no piece can hold: a piece of
  // nothing would let the write's values run past it.
  if (size == 0 || size + 4 >= kSize) return nullptr;
  size_t start = (m_nFill + 3) & ~size_t(3);
  if (start + size + 4 >= kSize) start = 0;
  for (const Piece& piece : inUse) {
    if (!Owns(piece.pData) || piece.nSize == 0) continue;
    const size_t used = size_t(piece.pData - m_abArea);
    if (start < used + piece.nSize && used < start + size) return nullptr;
  }
  m_nFill = start + size;
  return m_abArea + start;
}
