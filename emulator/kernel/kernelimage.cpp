/*
 * Holds the one global project image and gives bounds-checked access to its system-parameter
 * block. The accessors of every width go through Field, which turns an offset outside the block
 * into null.
 */
#include "emulator/kernel/kernelimage.h"

#include <algorithm>

#include "platform/base/bytes.h"

KernelImage g_stKernelImage;

namespace {

BYTE* Field(DWORD offset, DWORD size) {
  // Subtracting from the block size avoids the wrap that offset + size could have. With 512 bytes
  // and size 4, offset 508 passes and 509 gives null.
  return offset <= kSystemParameterSize - size ? g_stKernelImage.abSystemParameters + offset : nullptr;
}

}  // namespace

void KernelImageClear() {
  // Assigning a fresh image frees both owned buffers and nulls the raw pointers into them in the
  // same step.
  g_stKernelImage = KernelImage{};
}

BYTE SystemParameterByte(DWORD offset) {
  const BYTE* p = Field(offset, 1);
  return p ? *p : 0;
}

WORD SystemParameterWord(DWORD offset) {
  const BYTE* p = Field(offset, 2);
  return p ? hmi::GetLE16(p) : 0;
}

DWORD SystemParameterDword(DWORD offset) {
  const BYTE* p = Field(offset, 4);
  return p ? hmi::GetLE32(p) : 0;
}

INT SystemParameterSignedByte(DWORD offset) { return static_cast<signed char>(SystemParameterByte(offset)); }

// The byte is read as signed: 3 stays 3, while 0xFF is -1 and becomes 0.
INT PopupSlotCountOf(BYTE stored) { return std::max<INT>(static_cast<signed char>(stored), 0); }

INT PopupSlotCount() { return PopupSlotCountOf(SystemParameterByte(hmi::sysparam::kPopupSlots)); }

void SetSystemParameterByte(DWORD offset, BYTE value) {
  if (BYTE* p = Field(offset, 1)) *p = value;
}

void SetSystemParameterWord(DWORD offset, WORD value) {
  if (BYTE* p = Field(offset, 2)) hmi::PutLE16(p, value);
}

void SetSystemParameterDword(DWORD offset, DWORD value) {
  if (BYTE* p = Field(offset, 4)) hmi::PutLE32(p, value);
}
