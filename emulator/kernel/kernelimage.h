// The project image the kernel runs: the panel image bytes, kept for the whole
// run, and the copy of its 512-byte system-parameter block that every module
// reads by byte offset.
#pragma once

#include <vector>

#include "platform/base/types.h"

inline constexpr DWORD kSystemParameterSize = 512;

struct KernelImage {
  std::vector<BYTE> abPanelImage;
  BYTE abSystemParameters[kSystemParameterSize] = {};
  bool bLoaded = false;       // an image is in memory; without one the kernel stays idle
  bool bPoolsMade = false;    // the loader made the pools from a compressed file's head
};

extern KernelImage g_stKernelImage;

// Takes bytes as the panel image: the system parameters are its first 512
// bytes (a shorter image leaves the rest of the block zero).
void KernelImageAdopt(std::vector<BYTE> image);
void KernelImageClear();

// A system parameter byte; an offset outside the block reads 0.
BYTE SystemParameterByte(DWORD offset);
