// A read position inside a block of untrusted bytes. Every read checks the
// bytes left first; a read past the end takes nothing, marks the cursor bad and
// answers zero, so a walk over a damaged image ends without reading past it.
#pragma once

#include "platform/base/bytes.h"
#include "platform/base/types.h"

class ImageCursor {
 public:
  ImageCursor(const BYTE* base, DWORD length, DWORD position = 0)
      : m_pbBase(base), m_dwLength(length), m_dwPos(position), m_bGood(position <= length) {}

  bool Good() const { return m_bGood; }
  DWORD Position() const { return m_dwPos; }
  DWORD Left() const { return m_bGood ? m_dwLength - m_dwPos : 0; }
  const BYTE* Here() const { return m_pbBase + (m_bGood ? m_dwPos : m_dwLength); }
  void Fail() { m_bGood = false; }

  // The address of the next `count` bytes, stepping over them; null when fewer are left.
  const BYTE* Take(ULONGLONG count) {
    if (!m_bGood || count > m_dwLength - m_dwPos) {
      m_bGood = false;
      return nullptr;
    }
    const BYTE* at = m_pbBase + m_dwPos;
    m_dwPos += DWORD(count);
    return at;
  }
  bool Skip(ULONGLONG count) { return Take(count) != nullptr; }
  BYTE U8() {
    const BYTE* p = Take(1);
    return p ? p[0] : 0;
  }
  WORD U16() {
    const BYTE* p = Take(2);
    return p ? hmi::GetLE16(p) : 0;
  }
  DWORD U32() {
    const BYTE* p = Take(4);
    return p ? hmi::GetLE32(p) : 0;
  }
  // The next u16 without stepping over it; 0 and bad when it is not there.
  WORD PeekU16() const { return Left() >= 2 ? hmi::GetLE16(Here()) : 0; }

 private:
  const BYTE* m_pbBase;
  DWORD m_dwLength;
  DWORD m_dwPos;
  bool m_bGood;
};
