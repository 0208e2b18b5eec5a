#include "emulator/kernel/kernelimage.h"

#include <algorithm>
#include <cstring>
#include <utility>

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

