// The project image the kernel runs: the loaded object file, kept for the
// whole run, the panel image inside it (or expanded from it), and the copy of
// its 512-byte system-parameter block that every module reads by byte offset.
#pragma once

#include <memory>

#include "formats/systemparameters.h"
#include "platform/base/types.h"

inline constexpr DWORD kSystemParameterSize = hmi::sysparam::kBlockSize;

struct KernelImage {
  std::unique_ptr<BYTE[]> pbFile;       // the whole object file, exactly its length
  DWORD dwFileLength = 0;
  std::unique_ptr<BYTE[]> pbExpanded;   // the expanded image when pool 1 could not hold it
  const BYTE* pbResource = nullptr;     // the resource part
  DWORD dwResourceLength = 0;
  const BYTE* pbPanelImage = nullptr;   // the panel image (in the file, in pool 1 or in pbExpanded)
  DWORD dwPanelLength = 0;
  BYTE abSystemParameters[kSystemParameterSize] = {};
  BYTE bSavedPanelStation = 0;          // parameter bytes +16 and +17 as the image holds them,
  BYTE bSavedPlcStation = 0;            // kept for the communication layer
  bool bLoaded = false;       // an image is in memory; without one the kernel stays idle
  bool bCompressed = false;
  bool bPoolsMade = false;    // the loader made the pools from a compressed file's head
};

extern KernelImage g_stKernelImage;

void KernelImageClear();

// System parameter fields of the kernel's copy; offsets outside the block read 0
// and are not written.
BYTE SystemParameterByte(DWORD offset);
WORD SystemParameterWord(DWORD offset);
DWORD SystemParameterDword(DWORD offset);
void SetSystemParameterByte(DWORD offset, BYTE value);
// A signed-byte field (s8) of the copy, sign-extended.
INT SystemParameterSignedByte(DWORD offset);

// The popup-slot count S of byte +51 (s8), or of its copy in a compressed
// file's head: a count below 0 is 0. Pool sizes, the task buttons and the
// window-3 objects placed after them all take S from here.
INT PopupSlotCountOf(BYTE stored);
INT PopupSlotCount();
void SetSystemParameterWord(DWORD offset, WORD value);
void SetSystemParameterDword(DWORD offset, DWORD value);
