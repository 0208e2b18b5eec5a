#include "emulator/kernel/kernelimage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/base/bytes.h"

KernelImage g_stKernelImage;

void KernelImageAdopt(std::vector<BYTE> image) {
  KernelImage& k = g_stKernelImage;
  k.abPanelImage = std::move(image);
  std::memset(k.abSystemParameters, 0, sizeof k.abSystemParameters);
  const size_t n = std::min<size_t>(k.abPanelImage.size(), kSystemParameterSize);
  std::copy_n(k.abPanelImage.begin(), n, k.abSystemParameters);
  k.bLoaded = true;
  k.bPoolsMade = false;
}

void KernelImageClear() {
  g_stKernelImage = KernelImage{};
}

BYTE SystemParameterByte(DWORD offset) {
  return offset < kSystemParameterSize ? g_stKernelImage.abSystemParameters[offset] : 0;
}

WORD SystemParameterWord(DWORD offset) {
  return offset <= kSystemParameterSize - 2 ? hmi::GetLE16(g_stKernelImage.abSystemParameters + offset) : 0;
}

DWORD SystemParameterDword(DWORD offset) {
  return offset <= kSystemParameterSize - 4 ? hmi::GetLE32(g_stKernelImage.abSystemParameters + offset) : 0;
}
